// The catalogue of the data set: every image and every sound the game names,
// with each image's size and the rectangles the game reads from it. The sizes
// are derived from those rectangles: each image is the smallest that holds
// every one of them (and the full-screen pictures and tiles their slot size).
#include <string>

#include "tools/mkdata/art.h"
#include "tools/mkdata/sounds.h"

namespace mkdata {
namespace {

using Rects = std::vector<Rect>;

// One read that covers the whole image, starting at its top left corner. The callers below pass
// the same width and height here as to add, so a change of size has to be made in both places.
Rects Whole(int w, int h, const std::string& why) { return {{0, 0, w, h, why}}; }

// A grid of cells: columns x rows of w x h.
Rects Cells(int columns, int rows, int w, int h, const std::string& why) {
    // The list runs across each row before going down, and each label carries the cell's pixel
    // corner. Cells(1, 3, 155, 89, "box") gives corners (0, 0), (0, 89) and (0, 178), which end at
    // row 267, the height given for that image. A count of zero in either direction gives an empty
    // list.
    Rects out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            out.push_back({c * w, r * h, w, h,
                           why + " cell (" + std::to_string(c * w) + ", " + std::to_string(r * h) + ")"});
        }
    }
    return out;
}

// Takes the first list by value, so the caller's own list is left as it was, and appends the
// second after it with the order of both kept.
Rects Join(Rects a, const Rects& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One read per text page, always the full 640 columns wide, with the top and height taken from the
// page itself. BuildImages takes the sheet's height from the same StagePages list, so the reads
// and the size follow a change of the pages together.
Rects TextSheetReads(int stage) {
    Rects out;
    for (const TextPage& p : StagePages(stage)) {
        out.push_back({0, p.top, 640, p.height,
                       "stage " + std::to_string(stage) + " page at top " + std::to_string(p.top)});
    }
    return out;
}

// The meter frames: the health frame is 50 x g_playerHpMax + 5 wide (1 or 3
// units), the stamina frame 50 x g_staminaMax + 5 (at most 5 units); the end
// caps stand at x 405.
Rects MeterFrameReads() {
    Rects out;
    // The 5 extra columns are the room for the end cap: one unit reads 55 columns and three units
    // read 155. Only 1 and 3 are listed, so another maximum needs its own entry here.
    for (int m : {1, 3}) out.push_back({0, 0, 50 * m + 5, 19, "health frame, " + std::to_string(m) + " units"});
    for (int s = 1; s <= 5; ++s) out.push_back({0, 19, 50 * s + 5, 18, "stamina frame, " + std::to_string(s) + " units"});
    // The caps fix the size of the sheet. They end at column 405 + 5 = 410, well past the widest
    // stamina frame at 255, and the second one ends at row 19 + 18 = 37, which gives the 410 x 37
    // of "sys00".
    out.push_back({405, 0, 5, 19, "health frame end cap"});
    out.push_back({405, 19, 5, 18, "stamina frame end cap"});
    return out;
}

// Builds the list in the order of the add calls. Sizes are written out by hand beside the reads
// and nothing here compares the two, so whoever changes a rectangle must work out the size again.
// No picture is drawn at this point: an entry only stores the pointer to its drawing function.
std::vector<ImageSpec> BuildImages() {
    std::vector<ImageSpec> v;
    // The fields are filled by position, so the order in push_back must match the order of the
    // members in ImageSpec. The drawing function is a plain pointer, which rules out a lambda with
    // captures; what it needs to know about the entry reaches it through the ImageSpec argument.
    auto add = [&](const std::string& name, int w, int h, bool layer, const std::string& shows,
                   const std::string& usedBy, Rects reads, void (*draw)(Canvas&, const ImageSpec&)) {
        v.push_back({name, w, h, layer, shows, usedBy, std::move(reads), draw});
    };

    // ---- Screens ----
    add("bg01", 640, 480, true, "a dusky room with two windows and a wooden floor; caption \"BG01\"",
        "title g_layers[0]; opening g_layers[0]", Whole(640, 480, "full-screen layer"), DrawBackground);
    // Two panels of 115 columns side by side make the width of 230, and six rows of 25 make the
    // height of 150. The cursor picture "01-02" is 25 high as well, one menu row.
    add("01-01", 230, 150, false,
        "the title menu: six rows 25 apart, STORY, CONTINUE and EXTRA greyed \"(N/A)\", then GALLERY, "
        "STAGE SELECT, OPTIONS; srcX 115 the same in green with \"ALT\"",
        "title g_hud[0]",
        {{0, 0, 115, 150, "menu panel"}, {115, 0, 115, 150, "menu panel, g_titleAltMenu 1"}},
        DrawMenuPicture);
    add("01-02", 34, 25, false, "a yellow arrow pointing right", "title g_hud[1]; stage select g_hud[2]; options g_hud[1]",
        Whole(34, 25, "cursor"), DrawMenuPicture);
    add("01-00", 111, 15, false, "\"PRESS A\"", "title g_hud[2]", Whole(111, 15, "prompt"), DrawMenuPicture);
    add("01", 345, 138, false, "the logo: \"QUORVANE\", \"TRIAL EDITION\", \"PLACEHOLDER ART, NOT THE GAME'S OWN\"",
        "title g_hud[3]; opening g_hud[5]", Whole(345, 138, "logo"), DrawMenuPicture);
    add("o-2", 155, 267, false,
        "the cardboard box, three 89-high cells: shut, flaps open, the player's head going in",
        "title and opening g_props[1]; stage g_props[1]",
        Cells(1, 3, 155, 89, "box"), DrawStagePicture);

    add("bg99", 640, 480, true, "a dark blue gradient with a faint grid; caption \"BG99\"",
        "stage select, gallery, options g_layers[0]", Whole(640, 480, "full-screen layer"), DrawBackground);
    add("05-03", 570, 17, false, "\"UP/DOWN: CHOOSE  A: PLAY  S: TITLE\"", "stage select g_actors[0]",
        Whole(570, 17, "caption line"), DrawMenuPicture);
    add("05-00", 111, 16, false, "\"STAGE SELECT\"", "stage select g_hud[0]", Whole(111, 16, "heading"),
        DrawMenuPicture);
    add("05-01", 129, 153, false,
        "the five stages, rows 34 apart, each with an empty tick box: \"0: MOVING ABOUT\", \"1: BUTTON MASHING\", "
        "\"2: STRIKE AND HOLD\", \"3: HIDE AND ESCAPE\", \"4: PURSUIT\"",
        "stage select g_hud[1]", Whole(129, 153, "stage list"), DrawMenuPicture);
    // One tick picture serves all five stages: the slots 3 to 7 are five, one for each row of the
    // list in "05-01", whose boxes are left empty.
    add("05-02", 15, 15, false, "a white tick on green", "stage select g_hud[3..7]", Whole(15, 15, "tick"),
        DrawMenuPicture);
    add("08-08", 94, 30, false,
        "the corner caption (its first 80 columns lie on the screen): row 0 \"S: DONE\", row 15 \"S: BACK\"",
        "stage select and gallery g_hud[22]; options g_hud[24]; speed setting g_hud[5]",
        {{0, 0, 94, 15, "corner caption, first row"}, {0, 15, 94, 15, "corner caption, second row"}},
        DrawMenuPicture);
    add("map0b", 640, 480, false, "gold and brown rings with \"BONUS\"", "stage select g_hud[24] (unlock notice)",
        Whole(640, 480, "unlock picture"), DrawBackground);
    add("04-03", 377, 56, false, "\"BONUS UNLOCKED! ALL FIVE STAGES CLEARED: MINIMAP MARKER ON  PRESS A\"",
        "stage select g_msgSprites[0] (unlock notice)", Whole(377, 56, "unlock notice"), DrawMenuPicture);

    add("07a", 198, 63, false,
        "the gallery's tabs \"PAGE 1\" to \"PAGE 3\" (rows 21 apart); srcX 99 highlighted in yellow",
        "gallery g_actors[0..2]",
        Join(Cells(1, 3, 99, 21, "tab"), [] {
            // Cells can only start at column 0, so the second set of tabs is built there and then
            // moved right by one tab width. The two sets together fill 2 * 99 = 198 columns and 3
            // * 21 = 63 rows.
            Rects r = Cells(1, 3, 99, 21, "highlighted tab");
            for (Rect& x : r) x.x = 99;
            return r;
        }()),
        DrawMenuPicture);
    add("07-99a", 120, 90, false, "a padlock on blue, \"LOCKED\", tag A", "gallery g_imgLockedA: thumbnails of page 1",
        Whole(120, 90, "thumbnail"), DrawMenuPicture);
    add("07-99b", 120, 90, false, "a padlock on maroon, \"LOCKED\", tag B", "gallery g_imgLockedB: thumbnails of pages 2 and 3",
        Whole(120, 90, "thumbnail"), DrawMenuPicture);
    // The frame is as wide as the 120 x 90 thumbnails and 9 rows taller, which leaves space for
    // the words below the thumbnail.
    add("07-00", 120, 99, false, "a yellow frame around a thumbnail, \"NOT OPEN\" under it", "gallery g_hud[23]",
        Whole(120, 99, "cursor frame"), DrawMenuPicture);

    add("08-00", 79, 16, false, "\"OPTIONS\"", "options g_actors[0]", Whole(79, 16, "heading"), DrawMenuPicture);
    add("08-01", 222, 184, false,
        "the options' rows 33 apart: FULL SCREEN, GAME SPEED, JOYPAD, MUSIC, BONUS MARKER; srcX 111 also ENEMY MARKER",
        "options g_hud[0]",
        {{0, 0, 111, 184, "row captions"}, {111, 0, 111, 184, "row captions, g_extraOptionAvail 1"}},
        DrawMenuPicture);
    {
        Rects r;
        // The position in this array is the row in the picture, so the order matters. A number of
        // joypads n stands in row 2 + n: none at y 30, one at 45, eight at 150. Rows 4 and 5 do
        // double duty, as on and off for a switch and as two and three joypads. The eleven rows of
        // 15 give the height of 165.
        const char* rows[11] = {"window", "full screen", "no joypad", "one joypad", "on (or two joypads)",
                                "off (or three joypads)", "four joypads", "five joypads", "six joypads",
                                "seven joypads", "eight joypads"};
        for (int i = 0; i < 11; ++i) r.push_back({0, 15 * i, 84, 15, std::string("indicator, ") + rows[i]});
        add("08-02", 84, 165, false,
            "the state indicators, rows 15 apart: WINDOW, FULL SCREEN, KEYBOARD, JOYPAD, ON, OFF, 4 JOYPADS to 8 JOYPADS",
            "options g_hud[2..6]", std::move(r), DrawMenuPicture);
    }
    {
        Rects r;
        // A digit's column is eight times its value, so 7 is read at x 56, and ten of them make
        // the width of 80.
        for (int d = 0; d < 10; ++d) r.push_back({8 * d, 0, 8, 15, "digit " + std::to_string(d)});
        add("08-03", 80, 15, false, "the digits 0 to 9 as yellow seven-segment figures on black, 8 wide each",
            "options g_hud[7..8]; speed setting g_hud[3..4]", std::move(r), DrawMenuPicture);
    }

    add("map80", 640, 300, true, "a grey corridor with \"SPEED TEST\"; caption \"MAP80\"", "speed setting g_layers[0]",
        Whole(640, 300, "background strip"), DrawBackground);
    // The order of the reads is not the order of the run. Cells goes across first, so its second
    // rectangle is at (180, 0), while the description counts down the first column and has RUN 2
    // at (0, 165).
    add("08-04", 360, 825, false,
        "the player running: ten cells of 180 x 165, down the first column then the second, labelled RUN 1 to RUN 10",
        "speed setting g_actors[0]", Cells(2, 5, 180, 165, "demonstration figure"), DrawSpeedFigure);
    add("c-03", 230, 24, false, "a dark oval shadow", "speed setting g_shadows[0]", Whole(230, 24, "figure shadow"),
        DrawShadow);
    // The two reads overlap on purpose: scene 82 takes only the first 18 rows of what scene 81
    // reads whole. The height of 39 therefore comes from scene 81 alone.
    add("08-05", 200, 39, false,
        "\"GAME SPEED\" (rows 0 to 17); \"FIRST START: SET THE SPEED\", \"LEFT/RIGHT, THEN S\" (rows 18 to 38)",
        "speed setting g_hud[0]",
        {{0, 0, 200, 39, "heading, scene 81"}, {0, 0, 200, 18, "heading, scene 82"}},
        DrawMenuPicture);
    add("08-06", 300, 25, false, "the slider: a bar with a tick per step, \"SLOW\", \"SPEED 1 TO 60\", \"FAST\"",
        "speed setting g_hud[1]", Whole(300, 25, "slider bar"), DrawMenuPicture);
    add("08-07", 5, 9, false, "the slider's knob, a yellow pointer", "speed setting g_hud[2]", Whole(5, 9, "knob"),
        DrawMenuPicture);

    add("c-02", 120, 18, false, "a dark oval shadow", "opening and stage g_shadows[0..3]",
        Whole(120, 18, "shadow"), DrawShadow);
    // This sheet and the two after it share one layout and one drawing function: 16 * 150 = 2400
    // columns by 8 * 180 = 1440 rows, with the last cell at (2250, 1260). All 128 cells are listed
    // as reads, including those described as unused, so the full size is kept.
    add("c-11", 2400, 1440, false,
        "enemy 1: a stocky red figure with a grey helmet; 16 x 8 cells of 150 x 180, each labelled: rows 0/180 "
        "STAND and WALK 1-15 facing right/left, 360/540 RUN, 720 STAND, TURN, HELD A, HELD B (and mirrored); the "
        "other cells UNUSED (faint)",
        "opening and stage g_actors[0]", Cells(16, 8, 150, 180, "enemy 1"), DrawCharacterSheet);
    add("c-01", 2400, 1440, false,
        "the player: a slim blue figure with a yellow scarf; 16 x 8 cells of 150 x 180, each labelled: rows 0/180 "
        "STAND and WALK 1-15 facing right/left, 360/540 HURT 2 and RUN 1-15, 720/900 HURT 1 and SNEAK 1-15, "
        "1080/1260 MASH A, MASH B, STRIKE 1-11, HOLD A, HOLD B",
        "opening and stage g_actors[1]", Cells(16, 8, 150, 180, "player"), DrawCharacterSheet);
    add("c-20", 2400, 1440, false,
        "enemy 2: a tall green figure with a long coat and a yellow visor; 16 x 8 cells of 150 x 180, each labelled: "
        "rows 0/180 STAND and WALK, 360/540 RUN, 720 LUNGE 1-5 (and mirrored); the other cells UNUSED (faint)",
        "opening and stage g_actors[3]", Cells(16, 8, 150, 180, "enemy 2"), DrawCharacterSheet);
    add("sys20", 42, 25, false, "the alert markers: a yellow \"?\" bubble (first form), a red \"!\" bubble (second form)",
        "opening g_hud[15..17]; stage g_hud[15..16]",
        {{0, 0, 21, 25, "first form"}, {21, 0, 21, 25, "second form"}}, DrawStagePicture);
    add("bgw", 640, 480, false, "white, with \"PRESS ANY KEY\" in light grey", "opening g_hud[23]",
        Whole(640, 480, "white screen"), DrawBackground);
    add("00", 640, 480, false, "a night skyline under a crescent moon, \"QUORVANE\", \"OPENING PICTURE (PLACEHOLDER)\"",
        "opening g_hud[24]", Whole(640, 480, "fade picture"), DrawBackground);

    // ---- The stage and its map tiles ----
    const char* roomNames[4] = {"a", "b", "c", "d"};
    for (int room = 0; room < 4; ++room) {
        for (int t = 1; t <= 5; ++t) {
            // Even rooms have doors in tiles 2 and 4, odd rooms have one in tile 3. A door leads
            // two rooms on, modulo four, which pairs 0 with 2 and 1 with 3, so going through twice
            // leads back. Walking off either end goes to room ^ 1 instead, which pairs 0 with 1
            // and 2 with 3; that is why tiles 1 and 5 name the same neighbour. Room 1, for
            // instance, has a door to room 3 and room 0 at both ends.
            const bool door = room % 2 == 0 ? (t == 2 || t == 4) : t == 3;
            add(std::string("map_") + roomNames[room] + std::to_string(t), 640, 300, true,
                "room " + std::to_string(room) + ", tile " + std::to_string(t) + ": \"ROOM " + std::to_string(room) +
                    "  TILE " + std::to_string(t) + "\", a poster \"" + static_cast<char>('A' + room) + std::to_string(t) +
                    "\", a ruler of room x" + (door ? ", a door \"DOOR TO ROOM " + std::to_string((room + 2) % 4) + "\"" : ", a window") +
                    (t == 1 ? ", \"< ROOM " + std::to_string(room ^ 1) + "\"" : "") +
                    (t == 5 ? ", \"ROOM " + std::to_string(room ^ 1) + " >\"" : ""),
                "stage g_layers[" + std::to_string(t - 1) + "] in room " + std::to_string(room),
                Whole(640, 300, "map tile"), DrawMapTile);
        }
    }
    add("o-1", 159, 256, false, "the locker, three 53-wide cells: shut, door open, shut with eyes behind the vents (\"IN USE\")",
        "stage g_props[0]", Cells(3, 1, 53, 256, "locker"), DrawStagePicture);
    // Each stage of the fall takes one row of 140, with the right-facing pose at x 0 and the
    // left-facing one at x 187, so the reads alternate between right and left.
    add("c-01b", 374, 420, false,
        "the player's defeat: three stages of the fall (kneeling, falling, lying; DOWN 1-3), facing right at srcX 0 and left at 187",
        "stage g_actors[2]", Cells(2, 3, 187, 140, "defeat pose"), DrawDefeatSheet);
    add("sys00", 410, 37, false,
        "the meter frames: health (rows 0 to 18) and stamina (19 to 36), open to the right with unit ticks every 50 px, "
        "and their right end caps at x 405",
        "stage g_hud[0..3]", MeterFrameReads(), DrawStagePicture);
    // The bars use the same 50 columns per unit as the frames in "sys00" but without the 5 for the
    // cap: three units of health are 150 wide and five of stamina 250. The stamina rows set the
    // width of the sheet.
    add("sys01", 250, 33, false, "the bars: red health (row 0), green stamina (11), hatched orange exhausted stamina (22)",
        "stage g_hud[4..5]",
        {{0, 0, 150, 11, "health bar, 3 units"},
         {0, 11, 250, 11, "stamina bar, 5 units"},
         {0, 22, 250, 11, "exhausted stamina bar, 5 units"}},
        DrawStagePicture);
    add("sys02", 150, 54, false, "the status: \"STATUS CALM\" green, \"CAUTION\" amber, \"ALERT!\" red (rows 18 apart)",
        "stage g_hud[6]",
        {{0, 0, 150, 18, "calm"}, {0, 18, 150, 18, "after a chase"}, {0, 36, 150, 18, "chase"}},
        DrawStagePicture);
    add("sys02-2", 150, 32, false, "the alert gauge: amber \"ALERT GAUGE\" (row 0), red \"CHASE\" (row 16)", "stage g_hud[7]",
        {{0, 0, 150, 16, "alert gauge"}, {0, 16, 150, 16, "chase row"}}, DrawStagePicture);
    add("sys03", 124, 33, false, "the exercise gauge's frame, \"PRESS A\" inside", "stage g_hud[8]",
        Whole(124, 33, "exercise frame"), DrawStagePicture);
    add("sys04", 120, 87, false, "the exercise gauge: blue with a mark per press (row 0), \"FULL!\" yellow (29) and orange (58)",
        "stage g_hud[9]",
        {{0, 0, 120, 29, "gauge, 120 px"}, {0, 29, 120, 29, "blink row"},
         {0, 58, 120, 29, "blink row"}},
        DrawStagePicture);
    add("sys05", 221, 56, false,
        "the minimap: rooms 2 and 3 above, 0 and 1 below, each a 98 x 22 cell of five numbered tiles (door tiles brown), "
        "\"^ROOM 2  ROOM 0~\" and \"^ROOM 3  ROOM 1~\" between the rows",
        "stage g_hud[10]", Whole(221, 56, "minimap"), DrawStagePicture);
    add("sys06", 16, 16, false, "a yellow disc with \"P\"", "stage g_hud[11]", Whole(16, 16, "player marker"),
        DrawStagePicture);
    // The same 98 x 22 as a room's cell in the minimap "sys05", so a change to the cell size there
    // has to be repeated here.
    add("sys07", 98, 22, false, "a red frame the size of a room's cell", "stage g_hud[12]",
        Whole(98, 22, "enemy-1 room marker"), DrawStagePicture);
    add("sys08", 184, 39, false, "\"TIME\" and the dark slot of the time gauge", "stage g_hud[13]",
        Whole(184, 39, "time frame"), DrawStagePicture);
    add("sys09", 150, 5, false, "a yellow bar", "stage g_hud[14]",
        Whole(150, 5, "time gauge (width 0 in play; 150 by the rule left open)"), DrawStagePicture);
    add("sys21", 39, 25, false, "\"DOOR\" over a green arrow up", "stage g_hud[17]", Whole(39, 25, "door marker"),
        DrawStagePicture);
    add("map0", 640, 300, false, "a dark blue hatched cover, \"MAP0 - COVER\"", "stage g_hud[24]",
        Whole(640, 300, "map cover"), DrawBackground);
    // The row of a title box is 35 times its stage, so stage 4 starts at y 140 and the sheet ends
    // at 175.
    add("tr0", 209, 175, false, "the stages' title boxes, 35 rows each: \"STAGE 0\" to \"STAGE 4\" with their titles",
        "stage g_msgSprites[0]", Cells(1, 5, 209, 35, "title box"), DrawStagePicture);
    for (int stage = 0; stage < 5; ++stage) {
        const std::vector<TextPage>& pages = StagePages(stage);
        // The last page is taken as the one that reaches lowest, so the pages must be in order
        // from top to bottom. The list must also hold at least one page, because back() on an
        // empty vector is undefined.
        const int h = pages.back().top + pages.back().height;
        // The file number is one more than the stage: stage 0 uses "tr01" and stage 4 uses "tr05".
        // The plain "tr0" is the sheet of title boxes, and the names with a hyphen are separate
        // small pictures.
        add("tr0" + std::to_string(stage + 1), 640, h, false,
            "stage " + std::to_string(stage) + "'s " + std::to_string(pages.size()) +
                " text pages (docs/data.md lists them), white on see-through",
            "stage " + std::to_string(stage) + " g_msgSprites[1]", TextSheetReads(stage), DrawStagePicture);
    }
    add("tr0-1", 17, 10, false, "a yellow triangle pointing down", "stage g_msgSprites[2]", Whole(17, 10, "next-page arrow"),
        DrawStagePicture);
    add("tr0-2", 77, 19, false, "\"DEMO\" on red", "stage g_msgSprites[3]", Whole(77, 19, "demonstration label"),
        DrawStagePicture);
    add("tr0-4", 16, 16, false, "a red and white target ring", "stage 0 g_msgSprites[4]", Whole(16, 16, "target marker"),
        DrawStagePicture);
    add("tr0-6", 130, 176, false, "\"CONTINUE?\" with TRY AGAIN highlighted (row 0) or GIVE UP highlighted (row 88)",
        "stages 3 and 4 g_msgSprites[4]",
        {{0, 0, 130, 88, "retry highlighted"}, {0, 88, 130, 88, "give up highlighted"}},
        DrawStagePicture);
    add("tr0-7", 72, 28, false, "\"ESC: BACK TO STAGE SELECT\"", "stage g_msgSprites[5]", Whole(72, 28, "fixed label"),
        DrawStagePicture);
    add("tr0-5", 324, 104, false,
        "\"STAGE CLEAR\", \"PRESS A: BACK TO STAGE SELECT\" on green (row 0); \"STAGE FAILED\", \"PRESS A TO GO ON\" on red (row 52)",
        "stage g_msgSprites[6]",
        {{0, 0, 324, 52, "cleared half"}, {0, 52, 324, 52, "failed half"}}, DrawStagePicture);
    return v;
}

// Works like BuildImages, with one synthesis function of its own for each sound. Only the pointers
// are stored, so no samples are computed while the list is built. The names here include the
// ending ".wav", which the image names do not have, and their numbers have gaps, so a name cannot
// be worked out from its place in the list.
std::vector<SoundSpec> BuildSounds() {
    std::vector<SoundSpec> v;
    auto add = [&](const std::string& name, const std::string& sounds, const std::string& usedBy, bool loop,
                   std::vector<std::int16_t> (*synth)()) { v.push_back({name, sounds, usedBy, loop, synth}); };
    add("01.wav", "a short high click", "cursor moved: title, stage select, options, gallery, continue choice", false, SynthCursor);
    add("02.wav", "a rising two-tone beep", "confirmed, page shown", false, SynthConfirm);
    add("04.wav", "a three-note chime", "the first page and the pages with a special reaction", false, SynthChime);
    add("05.wav", "a dry tick", "speed changed", false, SynthTick);
    add("06.wav", "a low falling buzz", "refused", false, SynthRefuse);
    add("07.wav", "a rising fanfare", "the unlock notice", false, SynthFanfare);
    add("08.wav", "a falling sweep", "Escape leaves a stage", false, SynthLeave);
    add("10.wav", "a rising question blip", "g_seHandle[0]: alert marker, first form", false, SynthQuestion);
    add("11.wav", "a sharp double alarm stab", "g_seHandle[1]: alert marker, second form", false, SynthAlarm);
    add("12.wav", "a heavy thump with a low tone", "caught by enemy 2", false, SynthCaught);
    add("13.wav", "a short swish and thud", "an alternation of the hold", false, SynthSwing);
    add("14.wav", "a button pop", "g_seHandle[10]: a press of the stage-1 exercise", false, SynthPop);
    add("15.wav", "a cardboard rustle", "into the box", false, SynthRustle);
    add("16.wav", "a metallic clank", "the locker", false, SynthClank);
    // The player and enemy 2 share these two footstep sounds through separate handles, so a change
    // to either sound is heard for both. Enemy 1 has a pair of its own below, one for each foot.
    add("17.wav", "a soft footstep", "g_seHandle[2], [6]: walking steps of the player and enemy 2", false, SynthStepSoft);
    add("18.wav", "a quick, harder footstep", "g_seHandle[3], [7]: running steps of the player and enemy 2", false, SynthStepHard);
    add("19.wav", "a heavy boot step", "g_seHandle[4]: enemy 1's steps, one foot", false, SynthBootA);
    add("20.wav", "a heavy boot step, a little lower", "g_seHandle[5]: enemy 1's steps, the other foot", false, SynthBootB);
    add("21.wav", "a long falling tone", "the defeat", false, SynthDefeat);
    add("22.wav", "a whoosh", "a strike", false, SynthWhoosh);
    add("24.wav", "a rising scrape", "g_seHandle[8]: enemy 1 breaks free", false, SynthBreakFree);
    add("25.wav", "a bright rising arpeggio", "the exercise gauge is full", false, SynthGaugeFull);
    add("29.wav", "a sliding door", "a door taken", false, SynthDoor);
    // The handle numbers belong to a screen and are not unique: slot 0 holds this step on the
    // speed screen and the alert blip "10.wav" elsewhere. In the same way g_bgmHandle[1] is
    // "b02.wav" in a stage and "m07.wav" in the opening.
    add("30-1b.wav", "a light footstep", "g_seHandle[0] of the speed screen: the figure's step", false, SynthFigureStep);
    // The loop flag is true for the four tunes that go to a g_bgmHandle slot. The jingle "m01.wav"
    // plays once, although its name follows the same pattern as that of the looping "m07.wav".
    add("b01.wav", "a calm walking tune, a loop", "g_bgmHandle[0]: the calm tune", true, SynthCalmTune);
    add("b02.wav", "a tense pulsing tune, a loop", "g_bgmHandle[1] of a stage: the alert tune", true, SynthAlertTune);
    add("b03.wav", "a fast driving chase tune, a loop", "g_bgmHandle[2]: the chase tune", true, SynthChaseTune);
    add("m01.wav", "a short result jingle", "a stage cleared or failed", false, SynthJingle);
    add("m07.wav", "a broad closing tune, a loop", "g_bgmHandle[1] of the opening: its closing tune", true, SynthClosingTune);
    return v;
}

}  // namespace

// The list is built on the first call and kept until the program ends, so references to its
// entries stay valid and later calls cost nothing. Building it inside the function also means that
// StagePages is not called before the first use, which avoids depending on the order in which
// globals are set up in different source files.
const std::vector<ImageSpec>& Images() {
    static const std::vector<ImageSpec> images = BuildImages();
    return images;
}

// Built once on first use and shared by all callers, in the same way as the images; the const
// reference keeps callers from changing the shared list.
const std::vector<SoundSpec>& Sounds() {
    static const std::vector<SoundSpec> sounds = BuildSounds();
    return sounds;
}

}  // namespace mkdata
