// The inventory screen: the pack as a menu at the right edge of the screen, the details of an
// item and the actions taken from them, and the prompt that asks the player for an item.
#include "Items.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "Buttons.h"
#include "IO.h"
#include "Math.h"

namespace {

constexpr displayGlyph GLYPH_GOOD_MAGIC = 207;
constexpr displayGlyph GLYPH_BAD_MAGIC = 208;
// One row per letter; with the separator and the two closing rows the menu ends on row 31.
constexpr int MAX_MENU_ENTRIES = 26;
constexpr int16_t MENU_TOP = 3;
constexpr int16_t DETAILS_WIDTH = 40;

// The pack as the menu lists it, with the buttons of its rows.
struct inventoryMenu {
    // Borrowed pointers into the pack, so the menu must be gone before an action can use up or
    // drop an item.
    item *entries[MAX_MENU_ENTRIES] = {};
    // Runs parallel to entries. The input loop checks it because the hidden up and down buttons
    // can land on a dimmed row.
    bool enabled[MAX_MENU_ENTRIES] = {};
    // Doubles as the index of the hidden up button; the down button sits one past it.
    int16_t count = 0;
    // Also the index of the first unequipped entry. Above zero it brings in the separator and
    // moves the later rows down by one.
    int16_t equippedCount = 0;
    // True as soon as one pack item has a magic character to show. Rows without a mark are then
    // padded so that the glyphs stay in one column.
    bool magicShown = false;
    // The entries' buttons, then the hidden up and down buttons: what the loop waits on.
    button buttons[MAX_MENU_ENTRIES + 2];
    // The separator and the closing rows: drawn, never chosen.
    button extraRows[3];
    // Runs from 0 to 3: the separator needs an equipped item, the two closing rows need
    // waitForAcknowledge.
    int16_t extraCount = 0;
    int16_t width = 0;
    int16_t left = 0;
    int16_t height = 0;
};

void escapeOf(char out[COLOR_ESCAPE_LENGTH + 1], const color *theColor) {
    out[0] = '\0';
    encodeMessageColor(out, 0, theColor);
}

// Cuts the text after visible characters, never inside a colour escape.
void cutToVisibleLength(char *text, int16_t visible) {
    // Counts visible characters only, while i counts bytes, so escapes cost nothing against the
    // limit.
    int16_t seen = 0;
    for (size_t i = 0; text[i];) {
        if (text[i] == COLOR_ESCAPE) {
            // An escape broken off by the end of the text is dropped whole; stepping over its full
            // length would jump past the terminator.
            if (strnlen(text + i, COLOR_ESCAPE_LENGTH) < (size_t)COLOR_ESCAPE_LENGTH) {
                text[i] = '\0';
                return;
            }
            i += COLOR_ESCAPE_LENGTH;
            continue;
        }
        // Tested after escapes are skipped, so a colour change right at the cut is kept: cutting
        // to 2 keeps the first two characters and an escape that follows them.
        if (seen == visible) {
            text[i] = '\0';
            return;
        }
        seen++;
        i++;
    }
}

// Upper-cases the first visible character.
void capitalizeFirstVisible(char *text) {
    for (size_t i = 0; text[i];) {
        if (text[i] == COLOR_ESCAPE) {
            // The bounded length makes a broken escape at the end land on the terminator, which
            // ends the loop.
            i += strnlen(text + i, COLOR_ESCAPE_LENGTH);
            continue;
        }
        text[i] = upperCase(text[i]);
        return;
    }
}

// The equipped items first (weapon, armor, the rings), then the rest in pack order.
void listEntries(inventoryMenu *menu) {
    // The slots are read in a fixed order and empty ones are skipped, so these rows do not depend
    // on pack order.
    for (item *equipped : {tavrin.equippedWeapon, tavrin.equippedArmor, tavrin.equippedRing1,
                           tavrin.equippedRing2}) {
        if (equipped && menu->count < MAX_MENU_ENTRIES) {
            menu->entries[menu->count++] = equipped;
        }
    }
    menu->equippedCount = menu->count;
    for (item *entry = packItems->next; entry && menu->count < MAX_MENU_ENTRIES;
         entry = entry->next) {
        // Worn items were already listed from their slots. This relies on ITEM_EQUIPPED agreeing
        // with the four slots: a flagged item in no slot would be missing, and an unflagged one in
        // a slot would be listed twice.
        if (!(entry->flags & ITEM_EQUIPPED)) {
            menu->entries[menu->count++] = entry;
        }
    }
    // Needs its own full pass, because the answer must be known before the first row is formatted.
    for (item *entry = packItems->next; entry; entry = entry->next) {
        if (displayMagicCharForItem(entry)) {
            menu->magicShown = true;
        }
    }
}

int16_t entryRow(const inventoryMenu *menu, int16_t index) {
    // With two equipped items, indexes 0 and 1 go on rows 3 and 4, the separator takes row 5 and
    // index 2 goes on row 6. With none equipped there is no gap.
    const bool belowSeparator = menu->equippedCount > 0 && index >= menu->equippedCount;
    return (int16_t)(MENU_TOP + index + (belowSeparator ? 1 : 0));
}

// Sets what the entries and the extra rows have in common. The text and hotkeys are filled in
// afterwards by the caller, and the column by layOut once the width is known.
void prepareRowButton(button *row, int16_t y, bool enabled) {
    initializeButton(row);
    row->buttonColor = black;
    row->opacity = 95;
    row->y = y;
    if (!enabled) {
        row->flags &= ~(BUTTON_ENABLED | BUTTON_HOVER_TINT);
    }
}

// The row of one entry: letter, protection mark, magic mark, glyph, name and where it is worn.
// A name too long for the screen is cut.
void describeEntry(inventoryMenu *menu, int16_t index, uint16_t categoryMask,
                   uint32_t requiredFlags, uint32_t forbiddenFlags) {
    item *theItem = menu->entries[index];
    // The category must match and, for masks that share no bit, every required flag must be set
    // and every forbidden one clear. With nothing required and ITEM_EQUIPPED forbidden, the masked
    // value must be 0, so worn items are dimmed.
    const bool enabled = (theItem->category & categoryMask) &&
                         (theItem->flags & (requiredFlags ^ forbiddenFlags)) == requiredFlags;
    menu->enabled[index] = enabled;
    button *row = &menu->buttons[index];
    prepareRowButton(row, entryRow(menu, index), enabled);
    // A dimmed row gets no letter hotkeys. The upper-case one lets a shifted letter reach the row,
    // which runInventoryMenu takes as a request for details.
    if (enabled) {
        row->hotkeys[0] = theItem->packLetter;
        row->hotkeys[1] = upperCase(theItem->packLetter);
    }

    char name[ITEM_NAME_SIZE];
    // The base colour matches the state of the row, so a name that changes colour midway returns
    // to white or gray.
    itemName(theItem, name, true, true, enabled ? &white : &gray);
    capitalizeFirstVisible(name);
    const char *suffix = "";
    if (theItem->flags & ITEM_EQUIPPED) {
        suffix = theItem == tavrin.equippedWeapon ? " (in hand) " : " (worn) ";
    }
    const char protection = (theItem->flags & ITEM_PROTECTED) ? '}' : ')';

    char grayEscape[COLOR_ESCAPE_LENGTH + 1], nameEscape[COLOR_ESCAPE_LENGTH + 1];
    char glyphEscape[COLOR_ESCAPE_LENGTH + 1], markEscape[COLOR_ESCAPE_LENGTH + 1];
    escapeOf(grayEscape, &gray);
    escapeOf(nameEscape, enabled ? &white : &gray);
    // A copy, since the dimming below would otherwise change the shared itemColor.
    color glyphColor = itemColor;
    if (!enabled) {
        applyColorAverage(&glyphColor, &black, 50);
    }
    escapeOf(glyphEscape, &glyphColor);

    // magicShown speaks for the whole menu, this for one row: an item whose magic is not detected
    // gets blanks instead of a mark, and so does the amulet.
    const bool markShown =
        menu->magicShown && (theItem->flags & ITEM_MAGIC_DETECTED) && !(theItem->category & AMULET);
    char text[2 * ITEM_NAME_SIZE];
    // The name is cut rather than the finished row, because the suffix comes after it and must
    // survive. Each pass formats and measures the row again.
    for (;;) {
        if (markShown) {
            const int16_t polarity = itemMagicPolarity(theItem);
            escapeOf(markEscape, polarity > 0   ? &goodMessageColor
                                 : polarity < 0 ? &badMessageColor
                                                : &itemColor);
            // Symbols are filled in the order of the asterisks in the text: the mark first, then
            // the item's glyph. The plain row below has one asterisk and one symbol.
            row->symbols[0] = polarity > 0   ? GLYPH_GOOD_MAGIC
                              : polarity < 0 ? GLYPH_BAD_MAGIC
                                             : (displayGlyph)'-';
            row->symbols[1] = theItem->glyph;
            snprintf(text, sizeof(text), " %c%c %s* %s* %s%s%s%s", theItem->packLetter, protection,
                     markEscape, glyphEscape, nameEscape, name, grayEscape, suffix);
        } else {
            row->symbols[0] = theItem->glyph;
            // The two blanks take the place of the mark and the space after it, so names line up
            // with those of marked rows.
            snprintf(text, sizeof(text), " %c%c %s%s* %s%s%s%s", theItem->packLetter, protection,
                     menu->magicShown ? "  " : "", glyphEscape, nameEscape, name, grayEscape,
                     suffix);
        }
        const int16_t excess = (int16_t)(strLenWithoutEscapes(text) - SCREEN_WIDTH);
        if (excess <= 0 || !name[0]) {
            break;
        }
        // A row that is 4 cells too wide loses the last 4 visible characters of its name.
        cutToVisibleLength(name, (int16_t)(strLenWithoutEscapes(name) - excess));
    }
    copyTextWithoutSplittingEscapes(row->text, text, BUTTON_TEXT_LENGTH);
}

// Needs the final count, equippedCount and magicShown, so it runs after listEntries.
void describeExtraRows(inventoryMenu *menu, bool waitForAcknowledge) {
    char grayEscape[COLOR_ESCAPE_LENGTH + 1];
    escapeOf(grayEscape, &gray);
    const char *filler = menu->magicShown ? "  " : "";
    if (menu->equippedCount > 0) {
        // Sits on the row that entryRow leaves free between worn and unworn items.
        button *separator = &menu->extraRows[menu->extraCount++];
        prepareRowButton(separator, (int16_t)(MENU_TOP + menu->equippedCount), false);
        snprintf(separator->text, BUTTON_TEXT_LENGTH, "      %s%s---", filler, grayEscape);
    }
    // A menu that asks for an item ends with its entries; the room left and the hint belong to
    // plain browsing of the pack.
    if (!waitForAcknowledge) {
        return;
    }
    // Going through entryRow takes the separator into account. With 5 entries, 2 of them equipped,
    // the last is on row 8, so these lines go on rows 9 and 10.
    const int16_t below = (int16_t)(entryRow(menu, (int16_t)(menu->count - 1)) + 1);
    button *room = &menu->extraRows[menu->extraCount++];
    prepareRowButton(room, below, false);
    // Taken from the pack's own count, not from the number of menu rows. Zero or less reads as a
    // full pack.
    const int16_t left = (int16_t)(MAX_PACK_ITEMS - numberOfItemsInPack());
    if (left > 0) {
        snprintf(room->text, BUTTON_TEXT_LENGTH, "%s%s    You have room for %i more item%s.",
                 grayEscape, filler, left, left == 1 ? "" : "s");
    } else {
        snprintf(room->text, BUTTON_TEXT_LENGTH, "%s%s    Your pack is full.", grayEscape, filler);
    }
    button *hint = &menu->extraRows[menu->extraCount++];
    prepareRowButton(hint, (int16_t)(below + 1), false);
    snprintf(hint->text, BUTTON_TEXT_LENGTH, "%s%s -- press (a-z) for more info -- ", grayEscape,
             filler);
}

// Pads every row to the widest and sets the column; the menu ends at the right edge.
void layOut(inventoryMenu *menu) {
    auto eachRow = [menu](auto visit) {
        for (int16_t i = 0; i < menu->count; i++) {
            visit(&menu->buttons[i]);
        }
        for (int16_t i = 0; i < menu->extraCount; i++) {
            visit(&menu->extraRows[i]);
        }
    };
    // Two passes are needed: padding can start only when the widest row is known. Width is
    // measured in visible cells, without escapes.
    eachRow([menu](button *row) {
        const int16_t length = strLenWithoutEscapes(row->text);
        menu->width = length > menu->width ? length : menu->width;
    });
    menu->left = (int16_t)(SCREEN_WIDTH - menu->width);
    int16_t bottom = MENU_TOP;
    eachRow([menu, &bottom](button *row) {
        // Here used counts bytes, escapes included, while length counts cells. The byte limit
        // leaves room for the terminator even if the row ends up short of the full width.
        size_t used = strlen(row->text);
        for (int16_t length = strLenWithoutEscapes(row->text);
             length < menu->width && used < (size_t)BUTTON_TEXT_LENGTH - 1; length++) {
            row->text[used++] = ' ';
        }
        row->text[used] = '\0';
        row->x = menu->left;
        bottom = row->y > bottom ? row->y : bottom;
    });
    // Both end rows count: a menu from row 3 to row 10 is 8 high.
    menu->height = (int16_t)(bottom - MENU_TOP + 1);

    // Hidden and enabled: the up keys take the last entry, the down keys the first.
    for (int16_t k = 0; k < 2; k++) {
        // The two slots after the last entry; the array is two longer than MAX_MENU_ENTRIES so
        // that they fit a full menu.
        button *hidden = &menu->buttons[menu->count + k];
        initializeButton(hidden);
        hidden->flags &= ~BUTTON_DRAWN;
        hidden->hotkeys[0] = k == 0 ? '8' : '2';
        hidden->hotkeys[1] = k == 0 ? ARROW_UP : ARROW_DOWN;
    }
}

// Draws into a buffer instead of the screen, so that browseDetails can put the same picture back
// as often as it needs.
void drawMenu(const inventoryMenu *menu, screenBuffer *buffer) {
    clearDisplayBuffer(buffer);
    for (int16_t i = 0; i < menu->count; i++) {
        drawButton(&menu->buttons[i], BUTTON_STATE_NORMAL, buffer);
    }
    for (int16_t i = 0; i < menu->extraCount; i++) {
        drawButton(&menu->extraRows[i], BUTTON_STATE_NORMAL, buffer);
    }
}

// Must match the cases of performInventoryAction: a key accepted here without a case there would
// close the menu and do nothing. Case matters, since 'r' takes an item off and 'R' relabels it.
bool isInventoryAction(int32_t key) {
    return key == 'a' || key == 'e' || key == 'r' || key == 'd' || key == 't' || key == 'c' ||
           key == 'R';
}

// The details of the entry, and of the ones before and after it as the player moves; an action
// chosen there, or none when the player goes back to the list.
inventoryAction browseDetails(const inventoryMenu *menu, int16_t index, bool includeButtons,
                              const screenBuffer *menuPicture, const screenBuffer *savedScreen) {
    for (;;) {
        // Starts from the clean screen and menu, so that the pressed row of the previous entry
        // does not stay lit.
        overlayDisplayBuffer(savedScreen, nullptr);
        overlayDisplayBuffer(menuPicture, nullptr);
        drawButton(&menu->buttons[index], BUTTON_STATE_PRESSED, nullptr);
        // The details move left as the menu widens, but not past column 2: a width of 30 gives 28,
        // a width of 60 gives 2.
        const int16_t x = (int16_t)(58 - menu->width > 2 ? 58 - menu->width : 2);
        const int32_t key = printCarriedItemDetails(menu->entries[index], x, 5, DETAILS_WIDTH,
                                                    includeButtons, nullptr);
        // Takes the details down before the key is handled, so that going back to the list finds
        // the plain menu on screen.
        overlayDisplayBuffer(savedScreen, nullptr);
        overlayDisplayBuffer(menuPicture, nullptr);
        if (key == 'k') {
            // Wraps around: up from the first entry goes to the last. Dimmed entries are visited
            // too, since looking at details is not choosing.
            index = (int16_t)(index > 0 ? index - 1 : menu->count - 1);
        } else if (key == 'j') {
            index = (int16_t)(index < menu->count - 1 ? index + 1 : 0);
        } else if (isInventoryAction(key)) {
            return inventoryAction{menu->entries[index], key};
        } else {
            // The empty action has no item, which is how runInventoryMenu knows to go on with the
            // list.
            return inventoryAction{};
        }
    }
}

// The menu itself, on the display stream: the letter chosen, escape, or 0 with the action that
// the player chose from an item's details.
char runInventoryMenu(uint16_t categoryMask, uint32_t requiredFlags, uint32_t forbiddenFlags,
                      bool waitForAcknowledge, bool includeButtons, inventoryAction *action) {
    // Holds until the function returns, so a chosen action must be handed back to the caller
    // rather than run in here.
    displayStreamScope stream;
    clearCursorPath();
    if (!packItems || !packItems->next) {
        confirmMessages();
        message("Your pack is empty!", 0);
        // The action stays untouched, so callers see 0 without an item and treat it as nothing
        // chosen.
        return 0;
    }
    auto menu = std::make_unique<inventoryMenu>();
    // The order matters: rows need the count and magicShown, the closing rows need the last
    // entry's position, and layOut needs the finished texts.
    listEntries(menu.get());
    for (int16_t i = 0; i < menu->count; i++) {
        describeEntry(menu.get(), i, categoryMask, requiredFlags, forbiddenFlags);
    }
    describeExtraRows(menu.get(), waitForAcknowledge);
    layOut(menu.get());

    auto menuPicture = std::make_unique<screenPicture>();
    auto savedScreen = std::make_unique<screenPicture>();
    drawMenu(menu.get(), &menuPicture->cells);
    // Puts the menu up and keeps what was underneath, which is used to wipe the details and to
    // restore the screen at the end.
    overlayDisplayBuffer(&menuPicture->cells, &savedScreen->cells);

    char result = KEY_ESCAPE;
    for (;;) {
        inputEvent event;
        // The count takes in the two hidden buttons; the extra rows are not passed, so they cannot
        // be chosen.
        const int16_t chosen =
            buttonInputLoop(menu->buttons, (int16_t)(menu->count + 2), menu->left, MENU_TOP,
                            menu->width, menu->height, &event);
        if (chosen < 0) {
            break;
        }
        bool keyboard = event.type == keyPressEvent;
        int16_t index = chosen;
        if (chosen >= menu->count) {
            // With 5 entries, button 5 (up) becomes index 4 and button 6 (down) becomes index 0.
            index = (int16_t)(chosen == menu->count ? menu->count - 1 : 0);
            keyboard = true;
        }
        if (!menu->enabled[index]) {
            continue; // dimmed rows cannot be chosen
        }
        // An upper-case letter counts as shifted even if the event reports no modifier.
        const bool shifted = event.shiftHeld || event.ctrlHeld ||
                             (keyboard && event.data1 >= 'A' && event.data1 <= 'Z');
        // When an item is being asked for, a plain choice answers and a shifted one opens the
        // details. When browsing, both open the details.
        if (!waitForAcknowledge && !shifted) {
            result = menu->entries[index]->packLetter;
            break;
        }
        *action = browseDetails(menu.get(), index, includeButtons, &menuPicture->cells,
                                &savedScreen->cells);
        // Without an action the loop goes round again and the menu stays open.
        if (action->theItem) {
            result = 0;
            break;
        }
    }
    overlayDisplayBuffer(&savedScreen->cells, nullptr);
    return result;
}

} // namespace

// The item is not checked here; displayInventory and promptForItemOfType test it before calling.
// An unlisted key does nothing.
void performInventoryAction(const inventoryAction &action) {
    item *theItem = action.theItem;
    switch (action.key) {
    case 'a':
        apply(theItem, true);
        break;
    case 'e':
        equip(theItem);
        break;
    case 'r':
        unequip(theItem);
        break;
    case 'd':
        drop(theItem);
        break;
    case 't':
        throwCommand(theItem, false);
        break;
    case 'c':
        call(theItem);
        break;
    case 'R':
        relabel(theItem);
        break;
    default:
        break;
    }
}

// Returns the chosen letter or escape, or 0 when an action was run or the pack is empty.
char displayInventory(uint16_t categoryMask, uint32_t requiredFlags, uint32_t forbiddenFlags,
                      bool waitForAcknowledge, bool includeButtons) {
    inventoryAction action;
    const char result = runInventoryMenu(categoryMask, requiredFlags, forbiddenFlags,
                                         waitForAcknowledge, includeButtons, &action);
    // The action runs only now, on the stream the menu found: its draws are the same as when
    // the command is typed, so live play and its replay stay in step.
    if (action.theItem) {
        performInventoryAction(action);
        return 0;
    }
    return result;
}

// A null result has two meanings: if the action holds an item, the player chose to act on it and
// the caller has to run that action; otherwise nothing was picked.
item *promptForItemDeferringAction(uint16_t categoryMask, uint32_t requiredFlags,
                                   uint32_t forbiddenFlags, const char *prompt,
                                   bool allowInventoryActions, inventoryAction *action) {
    // Every category counts here: a question no item fits still shows the pack, all dimmed.
    if (!numberOfMatchingPackItems(ALL_ITEMS, requiredFlags, forbiddenFlags, true)) {
        return nullptr;
    }
    temporaryMessage(prompt, 0);
    const char letter = runInventoryMenu(categoryMask, requiredFlags, forbiddenFlags, false,
                                         allowInventoryActions, action);
    // Either the pack was empty or an action was chosen from the details.
    if (letter == 0) {
        return nullptr;
    }
    if (letter >= 'a' && letter <= 'z') {
        item *theItem = itemOfPackLetter(letter);
        if (!theItem) {
            confirmMessages();
            message("No such item.", 0);
        }
        return theItem;
    }
    confirmMessages();
    // Escape and space are ordinary ways to back out, so they bring no complaint.
    if (letter != KEY_ESCAPE && letter != ' ') {
        message("Invalid entry.", 0);
    }
    return nullptr;
}

// Runs a chosen action itself, after the menu has closed, and then returns null, so callers must
// not take null to mean that nothing happened.
item *promptForItemOfType(uint16_t categoryMask, uint32_t requiredFlags, uint32_t forbiddenFlags,
                          const char *prompt, bool allowInventoryActions) {
    inventoryAction action;
    item *theItem = promptForItemDeferringAction(categoryMask, requiredFlags, forbiddenFlags,
                                                 prompt, allowInventoryActions, &action);
    if (action.theItem) {
        performInventoryAction(action);
    }
    return theItem;
}
