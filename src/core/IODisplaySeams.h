// What the map display and the sidebar read from modules still to come: creature and item
// queries, names, light, scent and equipment. Each is declared here as its module declares it;
// IODisplaySeams.cpp holds a placeholder for it. When the module lands, the placeholder is
// deleted and this header includes the module's own header instead.
#pragma once

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Creatures (Monsters.h).

// The dormant creature at (x, y); none unless the cell's flags say one lies there.
creature *dormantMonsterAtLoc(int x, int y);
// Hidden from the observer (none: from everyone): dormant; or, unless the two are teammates,
// invisible outside gas, or submerged while the observer is above the surface.
bool monsterIsHidden(const creature *monst, const creature *observer);
// Submerged while the observer (or, with none, everyone) is above the surface.
bool monsterHiddenBySubmersion(const creature *monst, const creature *observer);
// Revealed to the player whatever the light: a telepathic bond, entrancement, or the player's
// telepathy reaching a creature that is not inanimate.
bool monsterRevealed(const creature *monst);
// The player perceives the creature: by sight, clairvoyance, telepathy or a revealing mark.
bool canSeeMonster(const creature *monst);
// The player sees the creature with the eyes, on a visible cell.
bool canDirectlySeeMonster(const creature *monst);
// The creature's name as the player knows it, with "the " or "your " when includeArticle, into
// a buffer of at least 110 characters.
void monsterName(char *buffer, const creature *monst, bool includeArticle);

// ---------------------------------------------------------------------------------------------
// Items (Items.h).

// The floor item at the cell, none when the cell's flags say there is none.
item *itemAtLoc(int16_t x, int16_t y);
// The name under which the player sees the item, into out (300 characters).
void itemName(const item *theItem, char *out, bool includeDetails, bool includeArticle,
              const color *baseColor);
// 1 good, -1 bad, 0 neither.
int16_t itemMagicPolarity(const item *theItem);

// ---------------------------------------------------------------------------------------------
// Light, vision and scent (the turn engine).

// Per cell, what light made of it on the last pass: 0 in shadow, 1 lit, 2 dark.
extern charGrid displayDetail;
// The current level's scent map: the grid stored in its level record.
extern grid scentMap;
// The player's own light outshines what falls on the player's cell.
bool playerInDarkness();
// 2 x the larger of the column and row differences plus the smaller.
int16_t scentDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// ---------------------------------------------------------------------------------------------
// Equipment and combat.

// The armor value the sidebar shows for the player.
int16_t displayedArmorValue();
// What the player's strength does to an item that needs strength: a quarter per point above
// the requirement, minus two and a half per point below.
fixedPoint strengthModifier(const item *theItem);
