// Dungeon features, machine blueprints, autogenerators and dungeon profiles. Part of Varnok.h;
// include that instead.
#pragma once
