// The player's special actions, run by UpdatePlayer (player.cpp): one frame of
// each fixed sequence. Each adds 1 to its counter (g_seqCounter, or for the
// hold g_enemy1Timer) and acts on the frames it lists.
#pragma once

void RunMashingPose();  // g_playerBusy 1 (action 7)
void RunStrike();       // action 8, with its hit test on enemy 1
void RunHold();         // action 9
void RunThrownOff();    // action 11
void RunHitByEnemy2();  // action 10
void RunDefeat();       // action 99
