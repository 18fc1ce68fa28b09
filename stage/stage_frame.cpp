// One frame of a stage: the stage routines in their fixed order, then the
// pulse of the message window's next-page arrow and demonstration label.
#include "runtime/globals.h"
#include "stage/stage.h"

void UpdateStagePlay() {
    RunStageScript(g_stage);
    // The player pauses while the map is covered (a page, the continue choice,
    // a room or door change), as the script has just left the overlay.
    if (g_hud[24].fade == 0) UpdatePlayer();
    UpdateMeters();
    switch (g_stage) {
        case 2:
        case 4: UpdateEnemy1(); break;
        case 3:
            CheckEnemy2Sight();
            UpdateEnemy2();
            UpdateAlertIcons();
            break;
        default: break;  // stages 0 and 1 have no enemy
    }
    // Read again: the routines above may have shown the banner or started a change.
    if (g_msgSprites[6].fade == 0 && g_hud[24].fade == 0) UpdateAlertCooldown();
    UpdateShadows();
    UpdateStageMap();

    // The writers store only 0 or 1, so the sums hit 251 and 101 exactly.
    SpriteSlot& arrow = g_msgSprites[2];
    if (arrow.fade != 0) {
        arrow.fade += 5;
        if (arrow.fade == 251) arrow.fade = 1;
    }
    SpriteSlot& label = g_msgSprites[3];
    if (label.fade != 0) {
        label.fade += 2;
        if (label.fade == 101) label.fade = 1;
    }
    // The text sheet shows, opaque, exactly while the arrow does.
    g_msgSprites[1].fade = arrow.fade != 0 ? 1 : 0;
}
