// The steps of the map update that follow the laying of the tiles.
#pragma once

// Places the room's locker and box on the tiles shown, shows and bobs the door
// marker while the doors can be used (and counts the door lock-out), blinks
// the minimap's player marker and places enemy 1's room marker while it shows.
void UpdatePropsAndMinimap();
