#pragma once

// The program's widget style: Fusion, with drop-down lists that open below their box with
// their first item at the top. (Fusion lays a list's
// chosen item over the box, so that near the top of the screen the items above the chosen
// one are pushed out of the list and must be scrolled back.)
// Sets it on the application unless it is set already.
void applyProgramStyle();
