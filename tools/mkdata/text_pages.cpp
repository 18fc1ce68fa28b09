// The pages of the five stage scripts: where each
// page lies on its stage's text sheet, and what it says. Every page says in a
// line what the demonstration or the task that follows it is about; a task's
// last page (46 or 64 rows high) spells the task out.
#include <stdexcept>

#include "tools/mkdata/art.h"

namespace mkdata {
namespace {

// Pages 18 rows high, from the top of the sheet, 18 apart; then the taller
// last page. (The page tops of a confirm press moves the sheet by
// the height the page had, then the stage's special page sets the new height.)
std::vector<TextPage> Sheet(const std::vector<std::string>& shortPages, int lastHeight,
                            const std::vector<std::string>& lastLines) {
    std::vector<TextPage> pages;
    int top = 0;
    for (const std::string& line : shortPages) {
        pages.push_back({top, 18, {line}});
        top += 18;
    }
    pages.push_back({top, lastHeight, lastLines});
    return pages;
}

const std::vector<TextPage> kStage0 = Sheet(
    {
        // steps 0, 1: before the walking demonstration
        "STAGE 0: MOVING ABOUT. FIRST, WALKING.",
        "DEMO NEXT: WALKING - LEFT OR RIGHT ARROW.",
        // steps 5, 6: before the running demonstration
        "NEXT: RUNNING. HOLD S WHILE YOU WALK.",
        "DEMO NEXT: RUNNING - IT USES STAMINA.",
        // steps 10 to 13: before the sneaking demonstration
        "NEXT: SNEAKING. THE DOWN ARROW SNEAKS.",
        "SNEAKING IS SLOW AND MAKES NO STEPS.",
        "A SNEAK KEEPS THE WAY YOU FACE.",
        "DEMO NEXT: SNEAKING - HOLD DOWN.",
        // steps 17 to 23: before the door demonstration
        "NEXT: DOORS, TO THE OTHER FLOOR.",
        "ROOMS 0 AND 1 ARE ONE FLOOR, 2 AND 3 ONE.",
        "PAST A STRIP END IS THE OTHER ROOM.",
        "A MARKER BOBS AT A DOOR YOU CAN TAKE.",
        "AT THE DOOR PRESS UP WITH S.",
        "AFTER A DOOR, DOORS STAY SHUT A WHILE.",
        "DEMO NEXT: TAKING A DOOR - UP WITH S.",
        // step 27: before the task
        "NEXT: YOUR TASK, A PLACE ON THE MINIMAP.",
    },
    // step 28, 46 rows: the task
    46,
    {"TASK: REACH THE MARKED PLACE OF THE", "MINIMAP: ROOM 1, FOURTH TILE.", "PRESS A TO START."});

const std::vector<TextPage> kStage1 = Sheet(
    {
        // steps 0, 1: before the mashing demonstration
        "STAGE 1: BUTTON MASHING. FIRST A DEMO.",
        "DEMO NEXT: MASHING - PRESSES OF A.",
        // steps 5 to 8: before the task
        "NEXT: YOUR TASK, FILLING THE GAUGE.",
        "EACH PRESS OF A WIDENS THE GAUGE.",
        "ARROWS AND S DO NOTHING IN THIS STAGE.",
        "A FULL GAUGE COSTS STAMINA FOR A WHILE.",
    },
    // step 9, 46 rows
    46, {"TASK: PRESS A AGAIN AND AGAIN UNTIL", "THE GAUGE UNDER THE METERS IS FULL.", "PRESS A TO START."});

const std::vector<TextPage> kStage2 = Sheet(
    {
        // steps 0, 1: before the strike in place
        "STAGE 2: STRIKE AND HOLD. FIRST A STRIKE.",
        "DEMO NEXT: A STRIKE - A WITH AN ARROW.",
        // step 5: before the approach and strike
        "DEMO NEXT: WALKING UP AND STRIKING.",
        // steps 9 to 13: before the alternation
        "NEXT: THE HOLD. A STRIKE THAT LANDS HOLDS.",
        "IN A HOLD, EACH PRESS OF A SWINGS IT.",
        "EVERY SECOND PRESS IS ONE ALTERNATION.",
        "A STRIKE COSTS ONE STAMINA UNIT.",
        "DEMO NEXT: ALTERNATING IN A HOLD.",
        // steps 17 to 19: before being thrown off
        "NEXT: A HOLD THAT LASTS TOO LONG.",
        "THE ENEMY BREAKS FREE AND RUNS OFF.",
        "DEMO NEXT: BEING THROWN OFF.",
    },
    // step 23, 64 rows: the task
    64,
    {"TASK: STRIKE THE ENEMY (A WITH DOWN,", "LEFT OR RIGHT), HOLD IT, AND SWING IT",
     "FIVE TIMES (TEN PRESSES OF A).", "PRESS A TO START."});

const std::vector<TextPage> kStage3 = Sheet(
    {
        // steps 0, 1: before the hiding demonstration
        "STAGE 3: HIDING. FIRST, THE LOCKER.",
        "DEMO NEXT: HIDING - UP WITH A AT IT.",
        // steps 5 to 7: before leaving the locker
        "NEXT: LEAVING THE LOCKER.",
        "NOBODY SEES YOU IN A HIDING PLACE.",
        "DEMO NEXT: LEAVING THE LOCKER - A.",
        // steps 11 to 14: before the task
        "NEXT: YOUR TASK, ESCAPING ENEMY 2.",
        "IT RUNS IN FROM THE RIGHT.",
        "IT CATCHES YOU IN FRONT OF IT.",
        "ONE CATCH FAILS THE STAGE. HIDE!",
    },
    // step 15, 64 rows: the task
    64,
    {"TASK: ESCAPE ENEMY 2. HIDE IN THE", "LOCKER (UP WITH A), LEAVE WITH A,",
     "LET IT RUN OFF TO THE LEFT.", "PRESS A TO START."});

const std::vector<TextPage> kStage4 = Sheet(
    {
        // steps 0 to 3: before the task (no demonstration in this stage)
        "STAGE 4: PURSUIT. NO DEMO HERE.",
        "NEXT: YOUR TASK, CATCHING ENEMY 1.",
        "IT WALKS AWAY, LEFT OR RIGHT.",
        "RUN WITH S, FACE IT FROM CLOSE BY.",
    },
    // step 4, 64 rows: the task
    64,
    {"TASK: CATCH UP WITH ENEMY 1 BEFORE", "IT LEAVES THE ROOM: FACE IT FROM",
     "LESS THAN 200 PIXELS.", "PRESS A TO START."});

}  // namespace

const std::vector<TextPage>& StagePages(int stage) {
    switch (stage) {
        case 0: return kStage0;
        case 1: return kStage1;
        case 2: return kStage2;
        case 3: return kStage3;
        case 4: return kStage4;
        default: throw std::runtime_error("no stage " + std::to_string(stage));
    }
}

const char* StageTitle(int stage) {
    static const char* const kTitles[5] = {"MOVING ABOUT", "BUTTON MASHING", "STRIKE AND HOLD",
                                           "HIDE AND ESCAPE", "PURSUIT"};
    if (stage < 0 || stage > 4) throw std::runtime_error("no stage " + std::to_string(stage));
    return kTitles[stage];
}

}  // namespace mkdata
