// Messages on the fake console: the archive and its repeat counts, folding, dimming,
// "--MORE--", prompts, the flavour line, the archive view and the combat text.
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "IO.h"
#include "Math.h"
#include "Utilities.h"
#include "support/InterfaceFixture.h"

namespace {

std::string trimmed(std::string line) {
    // For a line of blanks the search returns npos, and npos + 1 wraps round to 0. The erase then
    // starts at the beginning and leaves an empty string, with no special case needed.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// A message line as the console shows it, from column 21, without trailing spaces.
std::string shownLine(int row) {
    // fakeConsoleRow() reads what the console has received, so pending changes have to be sent
    // first or the row would be out of date.
    commitDraws();
    std::string line = fakeConsoleRow(row, MAP_OFFSET_X, SCREEN_WIDTH - 1);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// A message line as the console showed it when the core asked for event n, from column 21;
// glyphs faded almost to black (the screen showing through a shaded view) count as blank.
std::string lineAtRequest(int n, int row) {
    std::string line;
    for (int x = MAP_OFFSET_X; x < SCREEN_WIDTH; x++) {
        const sentCell cell = fakeConsoleCellAtRequest(n, x, row);
        // The sum of the three colour parts decides. Half-bright white, 50 + 50 + 50 = 150, is
        // kept; 20 + 20 + 20 = 60 is not above the limit and reads as blank.
        const bool visible = cell.fore[0] + cell.fore[1] + cell.fore[2] > 60;
        line += (visible && cell.glyph >= 32 && cell.glyph < 127) ? (char)cell.glyph : ' ';
    }
    return trimmed(line);
}

// Whether a glyph was ever sent to a cell.
bool wasSent(displayGlyph glyph, int x, int y) {
    // Searches the record of sent cells and not the present screen, so it also finds a glyph that
    // was shown briefly and then overwritten.
    for (const auto &cell : fakeConsoleSent()) {
        if (cell.glyph == glyph && cell.x == x && cell.y == y) {
            return true;
        }
    }
    return false;
}

// An escape of exact values (no random parts to bake).
std::string escape(int red, int green, int blue) {
    // Four bytes: the marker and three colour parts, each raised by 25. Without the offset a part
    // of 0 would be a zero byte and end the string; with it 0 becomes 25 and 100 becomes 125.
    return std::string{COLOR_ESCAPE, (char)(25 + red), (char)(25 + green), (char)(25 + blue)};
}

// Every test starts on turn 1 with an empty archive. Much of what follows depends on which turn a
// message belongs to, so tests set playerTurnCount by hand before posting.
class MessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetInterface();
        tavrin.playerTurnCount = 1;
    }
};

TEST_F(MessageTest, ARepeatInAnotherTurnIsCounted) {
    // getArchivedMessage(1) is the newest entry and 2 the one before it. The repeat raises the
    // count of the newest entry and moves its turn to 2; the empty text in place 2 shows that no
    // second entry was made.
    message("you hear a distant noise", 0);
    tavrin.playerTurnCount = 2;
    message("you hear a distant noise", 0);
    EXPECT_EQ(getArchivedMessage(1)->count, 2);
    EXPECT_EQ(getArchivedMessage(1)->turn, 2u);
    EXPECT_EQ(getArchivedMessage(2)->text[0], '\0');
    EXPECT_EQ(shownLine(2), "You hear a distant noise (x2)") << "no period when not foldable";
    EXPECT_EQ(shownLine(1), "");
}

TEST_F(MessageTest, CountsStopAtMany) {
    // The count goes up to 100 and stays there. 99 is the last number shown, 100 reads "many", and
    // the 101st posting changes nothing. Without the stop a small counter would wrap round and
    // start again from a low number.
    for (int i = 0; i < 99; i++) {
        message("drip", 0);
    }
    EXPECT_EQ(shownLine(2), "Drip (x99)");
    message("drip", 0);
    EXPECT_EQ(shownLine(2), "Drip (many)");
    message("drip", 0);
    EXPECT_EQ(getArchivedMessage(1)->count, 100);
    EXPECT_EQ(shownLine(2), "Drip (many)");
}

TEST_F(MessageTest, ARepeatIsFoundFurtherBackOnlyWithinTheTurn) {
    // The second "alpha" finds its entry behind "bravo" because both belong to this turn. That
    // entry is counted where it stands, so the order of the lines does not change.
    message("alpha", 0);
    message("bravo", 0);
    message("alpha", 0);
    EXPECT_EQ(getArchivedMessage(2)->count, 2);
    EXPECT_EQ(shownLine(1), "Alpha (x2)");
    EXPECT_EQ(shownLine(2), "Bravo");

    tavrin.playerTurnCount = 2;
    // The turn has moved on and the newest entry is "bravo", so the older "alpha" is out of reach
    // and a new entry is made. A plain repeat across turns counts only against the newest entry.
    message("alpha", 0);
    EXPECT_STREQ(getArchivedMessage(1)->text, "alpha") << "a new entry";
    EXPECT_EQ(getArchivedMessage(1)->count, 1);
}

TEST_F(MessageTest, FoldableMessagesOfATurnShareALine) {
    // Three archive entries make one screen line. They are joined by "; ", the first letter
    // becomes a capital and a period closes the line, which a plain message does not get.
    message("you hit the rat", MSG_COMBINE);
    message("the rat bites you", MSG_COMBINE);
    message("the rat dies", MSG_COMBINE);
    EXPECT_EQ(shownLine(2), "You hit the rat; the rat bites you; the rat dies.");
    EXPECT_EQ(shownLine(1), "");
}

TEST_F(MessageTest, AFoldedLineEndsBeforeSeventySevenColumns) {
    // The lengths alone are compared: 40 + 36 = 76 is below 77 and folds, 40 + 37 = 77 does not.
    // The limit leaves room for the "; " and the period: 40 + 2 + 36 + 1 = 79, the full width from
    // column 21 to 99.
    const std::string a(40, 'a'), b(36, 'b'), c(37, 'c');
    message(a.c_str(), MSG_COMBINE);
    message(b.c_str(), MSG_COMBINE);
    EXPECT_EQ(shownLine(2), "A" + a.substr(1) + "; " + b + ".") << "40 + 36 is below 77";

    resetInterface();
    message(a.c_str(), MSG_COMBINE);
    message(c.c_str(), MSG_COMBINE);
    EXPECT_EQ(shownLine(1), "A" + a.substr(1) + ".");
    EXPECT_EQ(shownLine(2), "C" + c.substr(1) + ".") << "40 + 37 starts a new line";
}

TEST_F(MessageTest, AFoldableMessageRepeatsOnlyWithinItsTurn) {
    message("you feel cold", MSG_COMBINE);
    message("you feel cold", MSG_COMBINE);
    EXPECT_EQ(shownLine(2), "You feel cold (x2).");
    // A plain message would be counted again here although the turn has changed. A foldable one
    // starts a new entry, so the two turns stay on separate lines.
    tavrin.playerTurnCount = 2;
    message("you feel cold", MSG_COMBINE);
    EXPECT_EQ(getArchivedMessage(1)->count, 1);
    EXPECT_EQ(getArchivedMessage(2)->count, 2);
    EXPECT_EQ(shownLine(2), "You feel cold.");
    EXPECT_EQ(shownLine(1), "You feel cold (x2).");
}

TEST_F(MessageTest, FoldingStopsAtAnotherTurnOrAPlainMessage) {
    message("one", MSG_COMBINE);
    message("two", 0);
    message("three", MSG_COMBINE);
    tavrin.playerTurnCount = 2;
    message("four", MSG_COMBINE);
    message("five", MSG_COMBINE);
    char folded[MAX_FOLDED_MESSAGE_LENGTH];
    uint32_t turn = 0;
    // The second argument says how many of the newest entries to skip, and the result how many
    // were folded. Adding the result to the offset walks back through the archive: 0 gives 2, 2
    // gives 1, 3 gives 1.
    EXPECT_EQ(foldMessages(folded, 0, &turn), 2);
    EXPECT_STREQ(folded, "four; five.");
    EXPECT_EQ(turn, 2u);
    EXPECT_EQ(foldMessages(folded, 2, &turn), 1);
    EXPECT_STREQ(folded, "three.");
    EXPECT_EQ(turn, 1u);
    EXPECT_EQ(foldMessages(folded, 3, &turn), 1);
    EXPECT_STREQ(folded, "two");
    // The archive holds five entries, so offset 5 lies past the oldest. The result 0 is what tells
    // a caller walking backwards to stop.
    EXPECT_EQ(foldMessages(folded, 5, &turn), 0) << "an empty entry";
}

TEST_F(MessageTest, CountedFormats) {
    archivedMessage entry;
    strcpy(entry.text, "ping");
    const struct {
        uint8_t count;
        const char *shown;
    } cases[] = {
        {0, "ping"}, {1, "ping"}, {2, "ping (x2)"}, {99, "ping (x99)"}, {100, "ping (many)"}};
    for (const auto &c : cases) {
        entry.count = c.count;
        char out[TEXT_ROW_LENGTH];
        formatCountedMessage(out, sizeof(out), &entry);
        EXPECT_STREQ(out, c.shown);
    }
}

TEST_F(MessageTest, LinesOfEarlierTurnsAreDimmedTheOldestMost) {
    message("one", 0);
    message("two", 0);
    message("three", 0);
    for (int row = 0; row < 3; row++) {
        EXPECT_EQ(foreColorAt(MAP_OFFSET_X, row).red, 100) << "this turn's lines are bright";
    }
    tavrin.playerTurnCount = 2;
    // On a new turn nothing is unconfirmed any more, and brightness follows the row: 50, then 37.5
    // cut to 37, then 25 from the newest line up.
    displayRecentMessages();
    EXPECT_EQ(messagesUnconfirmed, 0);
    EXPECT_EQ(foreColorAt(MAP_OFFSET_X, 2).red, 50);
    EXPECT_EQ(foreColorAt(MAP_OFFSET_X, 1).red, 37);
    EXPECT_EQ(foreColorAt(MAP_OFFSET_X, 0).red, 25);
}

TEST_F(MessageTest, OnlyTheCurrentTurnsLinesStayBright) {
    message("old", 0);
    tavrin.playerTurnCount = 2;
    message("new one", 0);
    message("new two", 0);
    EXPECT_EQ(messagesUnconfirmed, 2);
    EXPECT_EQ(foreColorAt(MAP_OFFSET_X, 2).red, 100);
    EXPECT_EQ(foreColorAt(MAP_OFFSET_X, 1).red, 100);
    // The old line sits two rows above the newest and has the brightness of that row. How dim a
    // line is depends on its place, not on how many turns ago it was posted.
    EXPECT_EQ(foreColorAt(MAP_OFFSET_X, 0).red, 25);

    confirmMessages();
    EXPECT_EQ(foreColorAt(MAP_OFFSET_X, 2).red, 50) << "confirmed: everything dims";
}

TEST_F(MessageTest, ColoursInsideADimmedLineDimToo) {
    messageWithColor("red alert", &red, 0);
    // The colour travels inside the archived text as a four-byte escape, and 25 is its marker
    // byte. Text comparisons have to allow for those bytes.
    EXPECT_EQ((unsigned char)getArchivedMessage(1)->text[0], 25);
    EXPECT_EQ(foreColorAt(MAP_OFFSET_X, 2).red, red.red);
    EXPECT_EQ(foreColorAt(MAP_OFFSET_X, 2).green, red.green);
    tavrin.playerTurnCount = 2;
    displayRecentMessages();
    // The colour from the escape is dimmed by the same half as plain text on the bottom row.
    // Dimming just the base colour would leave coloured words bright on an old line.
    EXPECT_EQ(foreColorAt(MAP_OFFSET_X, 2).red, red.red / 2);
}

TEST_F(MessageTest, ALongMessageWrapsOverTwoLinesBothBright) {
    const std::string words = "the ancient door groans open and a cold wind blows out of the "
                              "darkness beyond it, carrying the smell of old stone";
    message(words.c_str(), 0);
    // The counter is in screen lines and not in messages: this one message fills two. Were it
    // counted as one, its upper half would be dimmed at once.
    EXPECT_EQ(messagesUnconfirmed, 2);
    // The line breaks at a space that is shown on neither line, which accounts for the 1.
    EXPECT_EQ(shownLine(1).size() + shownLine(2).size() + 1, words.size());
    EXPECT_EQ(shownLine(1).substr(0, 4), "The ");
}

TEST_F(MessageTest, MoreSignSitsOnTheMessageLineAndWaits) {
    // 'x' does not acknowledge and is read past; the space ends the wait. The screen of request 0
    // is the one shown before either key was read, with the sign on columns 92 to 99.
    scriptFakeConsole({keyEvent('x'), keyEvent(' ')});
    message("the floor collapses", MSG_ACKNOWLEDGE);
    EXPECT_EQ(fakeConsoleEventsLeft(), 0) << "the wait read up to the space";
    const std::string atWait = fakeConsoleScreenAtRequest(0)[2];
    EXPECT_EQ(atWait.substr(92, 8), "--MORE--");
    // This has to come before shownLine(). The sign is already blanked in the buffer but not yet
    // sent, so the console still holds its white background; shownLine() commits and would replace
    // it.
    EXPECT_EQ(fakeConsoleCell(92, 2).back[0], 100) << "black on white";
    EXPECT_EQ(shownLine(2), "The floor collapses") << "the sign is blanked afterwards";
    EXPECT_EQ(messagesUnconfirmed, 0);
    EXPECT_EQ(foreColorAt(MAP_OFFSET_X, 2).red, 50) << "acknowledged: dimmed";
}

TEST_F(MessageTest, MoreSignGoesOverTheMapOnlyBelowALongConfirmedLine) {
    // 75 characters from column 21 reach column 95, so the sign at 92 to 99 would cover the last
    // four. While the line is unconfirmed the sign still goes there, on row 2; once it is
    // confirmed the sign moves down to row 3, the first row of the map.
    const std::string longText(75, 'w');
    message(longText.c_str(), 0);
    const struct {
        bool confirmed;
        int row;
    } cases[] = {{false, 2}, {true, 3}};
    for (const auto &c : cases) {
        if (c.confirmed) {
            confirmMessages();
        }
        // A new console has received nothing, so the whole screen is sent again. Otherwise the row
        // read below could miss cells that did not change.
        installFakeConsole();
        refreshScreen();
        displayMoreSignWithoutWaitingForAcknowledgment();
        EXPECT_EQ(fakeConsoleEventRequests(), 0);
        commitDraws();
        EXPECT_EQ(fakeConsoleRow(c.row, 92, 99), "--MORE--") << "confirmed " << c.confirmed;
    }

    scriptFakeConsole({keyEvent(KEY_ESCAPE)});
    // This variant waits for the key and then removes its sign. On row 3 that means drawing the
    // map cells again, as blanking them would leave a hole in the map.
    displayMoreSign();
    EXPECT_EQ(fakeConsoleEventsLeft(), 0);
    EXPECT_EQ(fakeConsoleScreenAtRequest(0)[3].substr(92, 8), "--MORE--");
    commitDraws();
    EXPECT_EQ(fakeConsoleRow(3, 92, 99), std::string(8, ' ')) << "the map cells are redrawn";
}

TEST_F(MessageTest, NoMoreSignWhileAutopiloting) {
    tavrin.autopilotActive = true;
    scriptFakeConsole({keyEvent(' ')});
    message("you descend", MSG_ACKNOWLEDGE);
    EXPECT_EQ(fakeConsoleEventsLeft(), 1);
    // Column 94 holds the M of a sign that starts at 92. Searching the sent cells shows that the
    // sign did not even appear for a moment.
    EXPECT_FALSE(wasSent('M', 94, 2));
}

TEST_F(MessageTest, PostingDisturbsAndNothingIsPostedForNoText) {
    // An empty text and a null pointer are both accepted. They leave the archive position and the
    // disturbed flag alone, so a caller with nothing to say does not interrupt the player.
    message("", 0);
    message(nullptr, 0);
    EXPECT_FALSE(tavrin.disturbed);
    EXPECT_EQ(messageArchivePosition, 0);
    message("a noise", 0);
    EXPECT_TRUE(tavrin.disturbed);
    EXPECT_EQ(messageArchivePosition, 1);
}

TEST_F(MessageTest, ThePositionWrapsRoundTheRing) {
    // The position is the slot the next message will take. Starting at the last slot makes one
    // posting enough to wrap it to 0.
    messageArchivePosition = MESSAGE_ARCHIVE_ENTRIES - 1;
    message("last slot", 0);
    EXPECT_EQ(messageArchivePosition, 0);
    message("first slot", 0);
    EXPECT_STREQ(messageArchive[0].text, "first slot");
    // The message in the last slot is the older one and stands above the one in slot 0: lines are
    // ordered by age, and going back from slot 0 leads to the end of the ring.
    EXPECT_EQ(shownLine(1), "Last slot");
}

TEST_F(MessageTest, ReplaysLingerOnMessages) {
    tavrin.inPlayback = true;
    tavrin.playbackTurnDelay = 100;
    tavrin.currentTurnDelay = 100;
    // Each message adds 500 to the delay of the turn: 100, 600, 1100, 1600. The next would give
    // 2100 and is held at 2000, where it stays.
    const int16_t expected[] = {600, 1100, 1600, 2000, 2000};
    for (int16_t delay : expected) {
        message("tick", 0);
        EXPECT_EQ(tavrin.currentTurnDelay, delay);
    }
}

TEST_F(MessageTest, ArchivedTextIsCutWithoutSplittingAnEscape) {
    // An entry keeps 199 characters. Here the escape would take up places 198 to 201 and be cut in
    // the middle, leaving a marker without its colours, so it is dropped whole and 197 characters
    // remain.
    const std::string text = std::string(197, 'a') + escape(100, 0, 0) + "b";
    message(text.c_str(), 0);
    EXPECT_EQ(std::string(getArchivedMessage(1)->text), std::string(197, 'a'));

    // 195 characters and the four bytes of the escape make exactly 199. The escape is complete and
    // stays, and just the "b" behind it is lost.
    const std::string fits = std::string(195, 'a') + escape(100, 0, 0) + "b";
    message(fits.c_str(), 0);
    EXPECT_EQ(std::string(getArchivedMessage(1)->text), fits.substr(0, 199));
}

TEST_F(MessageTest, DeleteEmptiesTheLines) {
    message("one", 0);
    deleteMessages();
    EXPECT_EQ(shownLine(2), "");
    // Index 0 of displayedMessage is the newest line, which is drawn on the bottom row, 2. The
    // array and the screen count in opposite directions.
    EXPECT_EQ(displayedMessage[0][0], '\0');
    EXPECT_EQ(messagesUnconfirmed, 0);
}

TEST_F(MessageTest, TemporaryMessagesAreNotArchived) {
    message("older news", 0);
    scriptFakeConsole({keyEvent(' ')});
    // The position stays at 1, the slot after "older news". During the wait the text stands alone
    // on the message lines; once acknowledged, the archived lines are drawn again.
    temporaryMessage("throw where?", MSG_ACKNOWLEDGE);
    EXPECT_EQ(messageArchivePosition, 1);
    const auto atWait = fakeConsoleScreenAtRequest(0);
    EXPECT_EQ(trimmed(atWait[2].substr(21)), "Throw where?");
    EXPECT_EQ(trimmed(atWait[0].substr(21)), "");
    EXPECT_EQ(shownLine(2), "Older news") << "the lines come back after the wait";

    // Without a wait nothing brings the old lines back, so the text stays until something else
    // draws the message lines.
    temporaryMessage("direction?", 0);
    EXPECT_EQ(shownLine(2), "Direction?");
}

TEST_F(MessageTest, TemporaryMessagesAreCutToTheirBuffer) {
    const std::string longText(300, 'z');
    temporaryMessage(longText.c_str(), 0);
    // One capital and 78 more characters fill the 79 columns from 21 to 99; the rest of the 300 is
    // dropped and does not wrap.
    EXPECT_EQ(shownLine(2), "Z" + std::string(78, 'z'));
}

TEST_F(MessageTest, FlavorLine) {
    flavorMessage(std::string(90, 'q').c_str());
    EXPECT_EQ(shownLine(FLAVOR_TEXT_ROW), "Q" + std::string(78, 'q')) << "cut at the edge";
    // The new text is 14 characters long, so the other 65 columns of the row have to be blanked or
    // the q's would show behind it.
    flavorMessage("you see a door");
    EXPECT_EQ(shownLine(FLAVOR_TEXT_ROW), "You see a door") << "the rest is blanked";
    EXPECT_EQ(foreColorAt(MAP_OFFSET_X, FLAVOR_TEXT_ROW).red, flavorTextColor.red);
    EXPECT_EQ(foreColorAt(MAP_OFFSET_X, FLAVOR_TEXT_ROW).blue, flavorTextColor.blue);
    EXPECT_EQ(messageArchivePosition, 0);
}

TEST_F(MessageTest, CombatTextIsArchivedBeforeTheNextMessage) {
    // Combat text gathers in combatText and reaches the archive when the next message is posted.
    // The two lines go in first, so the archive keeps the order of events, and the buffer is empty
    // afterwards.
    combatMessage("the goblin hits you", &red);
    combatMessage("you feel weak", nullptr);
    EXPECT_EQ(messageArchivePosition, 0);
    message("you flee", 0);
    ASSERT_EQ(messageArchivePosition, 3);
    // The first four bytes are the colour escape, so the text begins at 4. Byte 1 is the red part
    // raised by 25, which makes 125 for the white used when no colour is given.
    EXPECT_STREQ(messageArchive[0].text + 4, "the goblin hits you");
    EXPECT_EQ((unsigned char)messageArchive[0].text[1], 25 + red.red);
    EXPECT_EQ(messageArchive[0].flags, (uint32_t)MSG_COMBINE);
    EXPECT_STREQ(messageArchive[1].text + 4, "you feel weak");
    EXPECT_EQ((unsigned char)messageArchive[1].text[1], 125) << "white when no colour";
    EXPECT_STREQ(messageArchive[2].text, "you flee");
    EXPECT_EQ(combatText[0], '\0');
}

TEST_F(MessageTest, ANearlyFullCombatBufferIsFlushedFirst) {
    const std::string first(150, 'f');
    const std::string second(60, 's');
    // With its escape the first line takes 154 bytes and the second 64. Together they exceed the
    // 198 characters the buffer holds, so the first is archived before the second is stored and
    // neither is cut.
    combatMessage(first.c_str(), nullptr);
    combatMessage(second.c_str(), nullptr);
    EXPECT_EQ(messageArchivePosition, 1);
    EXPECT_EQ(std::string(messageArchive[0].text + 4), first);
    EXPECT_EQ(std::string(combatText + 4), second);

    const std::string third(140, 't');
    // 64 bytes are waiting and 144 more would make 208, so the buffer is flushed once more. The
    // third line then waits alone until displayCombatText() archives it.
    combatMessage(third.c_str(), nullptr);
    EXPECT_EQ(messageArchivePosition, 2);
    EXPECT_EQ(std::string(combatText + 4), third);
    displayCombatText();
    EXPECT_EQ(messageArchivePosition, 3);
    EXPECT_LT(strlen(combatText) + 1, sizeof(combatText) + 1);
}

TEST_F(MessageTest, CombatLinesAreCutToTheBuffer) {
    const std::string huge(400, 'h');
    combatMessage(huge.c_str(), nullptr);
    // The 198 characters include the four of the escape, so 194 of the 400 letters are kept.
    EXPECT_EQ(strlen(combatText), 198u);
}

// Combat text posted at once is archived, shown and lingered on as its lines posted one by one
// as foldable messages would be, live or fast-forwarding, among plain messages and repeats.
TEST_F(MessageTest, CombatTextReadsAsItsLinesPostedOneByOne) {
    const char *const texts[] = {"the goblin hits you", "you miss the goblin", "the goblin dies",
                                 "you feel weak", "the jackal bites you"};
    const color *const colours[] = {nullptr, &red, &white, &gray};
    // What must not differ between the two ways of posting: the drawn lines, their text, the
    // archive, the unconfirmed count, the playback delay and the next draw of the display stream.
    struct outcome {
        screenCell rows[SCREEN_WIDTH][MESSAGE_LINES];
        std::vector<std::string> lines;
        std::vector<std::string> archive;
        int16_t unconfirmed;
        int16_t delay;
        uint32_t nextDisplay;
    };
    for (int round = 0; round < 40; round++) {
        outcome outcomes[2];
        for (int oneByOne = 0; oneByOne < 2; oneByOne++) {
            // Both ways start from the same seed and the same generator state, so they post the
            // same texts on the same turns. A difference can then come from nothing but the way of
            // posting.
            resetInterface((uint64_t)round);
            uint64_t state = (uint64_t)round * 7919 + 1;
            // The test has its own generator because a draw from the game's streams would disturb
            // the one compared at the end. It takes the high bits of the state, since the low bits
            // of such a generator repeat after a short period.
            auto next = [&state](int bound) {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                return (int)((state >> 33) % (uint64_t)bound);
            };
            tavrin.inPlayback = round % 3 == 0;
            // The divisors 3 and 4 let the cases overlap: round 0 is a playback, round 1
            // fast-forwards, round 2 does neither and round 9 does both.
            tavrin.playbackTurnDelay = 40;
            tavrin.fastForwarding = round % 4 == 1;
            for (uint32_t turn = 1; turn <= 5; turn++) {
                tavrin.playerTurnCount = turn;
                if (next(3) == 0) {
                    message("you hear a noise", 0);
                }
                for (int line = next(4); line > 0; line--) {
                    combatMessage(texts[next(5)], colours[next(4)]);
                }
                if (!oneByOne) {
                    displayCombatText();
                    continue;
                }
                char collected[TEXT_ROW_LENGTH];
                // strtok writes into the text it splits, so it works on a copy. The buffer has to
                // be emptied before the loop, because message() archives waiting combat text first
                // and would post these lines a second time.
                copyText(collected, combatText, sizeof collected);
                combatText[0] = '\0';
                for (char *line = strtok(collected, "\n"); line; line = strtok(nullptr, "\n")) {
                    message(line, MSG_COMBINE);
                }
            }
            outcome &o = outcomes[oneByOne];
            // Rounds that fast-forward leave the lines unformatted. This brings displayedMessage
            // and the unconfirmed count up to date before they are read.
            settleRecentMessages();
            for (int x = 0; x < SCREEN_WIDTH; x++) {
                for (int y = 0; y < MESSAGE_LINES; y++) {
                    o.rows[x][y] = displayBuffer[x][y];
                }
            }
            for (const char *line : displayedMessage) {
                o.lines.emplace_back(line);
            }
            for (int i = 1; i <= 12; i++) {
                const archivedMessage *entry = getArchivedMessage(i);
                o.archive.push_back(std::string(entry->text) + "|" + std::to_string(entry->count) +
                                    "|" + std::to_string(entry->turn));
            }
            o.unconfirmed = messagesUnconfirmed;
            o.delay = tavrin.currentTurnDelay;
            // One more draw shows where the display stream stands: the numbers agree when both
            // ways took equally many draws before it.
            o.nextDisplay = range(1u << 30, RNG_DISPLAY);
        }
        const outcome &a = outcomes[0], &b = outcomes[1];
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            for (int y = 0; y < MESSAGE_LINES; y++) {
                const screenCell &p = a.rows[x][y], &q = b.rows[x][y];
                EXPECT_TRUE(p.glyph == q.glyph && memcmp(p.foreRgb, q.foreRgb, 3) == 0 &&
                            memcmp(p.backRgb, q.backRgb, 3) == 0 && p.opacity == q.opacity)
                    << "round " << round << " cell " << x << "," << y;
            }
        }
        EXPECT_EQ(a.lines, b.lines) << "round " << round;
        EXPECT_EQ(a.archive, b.archive) << "round " << round;
        EXPECT_EQ(a.unconfirmed, b.unconfirmed) << "round " << round;
        EXPECT_EQ(a.delay, b.delay) << "round " << round;
        EXPECT_EQ(a.nextDisplay, b.nextDisplay) << "round " << round;
    }
}

class ArchiveViewTest : public MessageTest {
protected:
    // Posts n messages "message 1" to "message n", one per turn.
    void postMessages(int n) {
        // Each message has its own turn and is not foldable, so n messages make n lines. The text
        // carries the number, which lets a test tell which line a row shows.
        for (int i = 1; i <= n; i++) {
            tavrin.playerTurnCount = i;
            message(("message " + std::to_string(i)).c_str(), 0);
        }
        commitDraws();
    }
};

TEST_F(ArchiveViewTest, DoesNotOpenWhenEverythingFits) {
    postMessages(3);
    // Clears the record of what was sent, so any cell in it afterwards came from the archive view.
    // Three messages already fit on the three message lines, and the view returns without drawing,
    // pausing or asking.
    clearFakeConsoleSent();
    scriptFakeConsole({keyEvent(' ')});
    displayMessageArchive();
    EXPECT_EQ(fakeConsoleEventRequests(), 0);
    EXPECT_TRUE(fakeConsolePauses().empty());
    commitDraws();
    EXPECT_TRUE(fakeConsoleSent().empty());
}

TEST_F(ArchiveViewTest, ShowsEveryLineThenRestoresTheScreen) {
    postMessages(5);
    screenBuffer before;
    copyDisplayBuffer(&before, &displayBuffer);
    scriptFakeConsole({keyEvent(' ')});
    // False means that no input cuts a pause short, so the slide runs to its end. A true would
    // stop it and change the list of pauses below.
    scriptFakeConsolePauses({false, false, false, false, false, false});
    displayMessageArchive();

    for (int row = 0; row < 5; row++) {
        // The oldest line is on top and the newest at the bottom, the same order as on the message
        // lines.
        EXPECT_EQ(lineAtRequest(0, row), "Message " + std::to_string(row + 1));
    }
    // Growing from 3 lines to 5 takes two steps with a pause of 2 each; the three pauses of 1
    // belong to the closing.
    EXPECT_EQ(fakeConsolePauses(), (std::vector<int>{2, 2, 1, 1, 1}))
        << "slides open from 3 to 5 lines and closed again";
    // Blank cells come back as spaces: a glyph 0 in black on black is stored as a space.
    const auto blankAsSpace = [](displayGlyph glyph) {
        return glyph == 0 ? (displayGlyph)' ' : glyph;
    };
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            ASSERT_EQ(displayBuffer[x][y].glyph, blankAsSpace(before[x][y].glyph))
                << x << ", " << y;
            if (y >= MESSAGE_LINES) { // the message lines come back dimmed: all confirmed
                ASSERT_EQ(displayBuffer[x][y].foreRgb[0], before[x][y].foreRgb[0])
                    << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(messagesUnconfirmed, 0);
    EXPECT_EQ(foreColorAt(MAP_OFFSET_X, 2).red, 50);
}

TEST_F(ArchiveViewTest, OlderLinesFade) {
    postMessages(10);
    scriptFakeConsole({keyEvent(' ')});
    scriptFakeConsolePauses(std::vector<bool>(20, false));
    displayMessageArchive();
    // Line 0 of 10 at half brightness, line 9 at 95 percent; the glyphs keep their own colour
    // over the shaded background.
    EXPECT_EQ(fakeConsoleCellAtRequest(0, 21, 0).fore[0], 50);
    // Brightness starts at 50 and rises evenly over the ten lines: 50 + 50 x 9 / 10 = 95 for the
    // last.
    EXPECT_EQ(fakeConsoleCellAtRequest(0, 21, 9).fore[0], 95);
    EXPECT_EQ(fakeConsoleCellAtRequest(0, 21, 10).glyph, (displayGlyph)' ') << "the map shows";
}

TEST_F(ArchiveViewTest, ScrollsBackAndForth) {
    postMessages(60);
    // The view shows 34 rows. A plain key moves 11 lines, 60 to 49, and with shift 1, 49 to 48.
    // Control goes further but is held at the ends: back to 34, where message 1 is on top, and
    // forward to 60. 'x' does nothing and the click closes the view.
    scriptFakeConsole({keyEvent('k'), keyEvent('K', false, true), keyEvent('k', true),
                       keyEvent(ARROW_DOWN), keyEvent('x'), keyEvent('j', true),
                       mouseEvent(leftButtonUpEvent, 50, 10)});
    scriptFakeConsolePauses(std::vector<bool>(60, false));
    displayMessageArchive();
    // The bottom row of the view after each key: the newest page ends at message 60, the
    // oldest page starts at message 1.
    const int bottomAfter[] = {60, 49, 48, 34, 45, 45, 60};
    for (int n = 0; n < 7; n++) {
        EXPECT_EQ(lineAtRequest(n, 33), "Message " + std::to_string(bottomAfter[n]))
            << "request " << n;
    }
    EXPECT_EQ(lineAtRequest(3, 0), "Message 1");
    EXPECT_EQ(fakeConsoleEventsLeft(), 0);
}

TEST_F(ArchiveViewTest, NeitherScrollsNorWaitsWhileAutopiloting) {
    postMessages(6);
    // On autopilot nobody is there to close the view, so it must not ask for input; the space
    // stays in the script.
    tavrin.autopilotActive = true;
    scriptFakeConsole({keyEvent(' ')});
    scriptFakeConsolePauses(std::vector<bool>(20, false));
    displayMessageArchive();
    EXPECT_EQ(fakeConsoleEventsLeft(), 1);
}

// Fast-forwarding formats the message lines only when they are read; they read as they would
// have been formatted at the newest message, also once the turn has moved on, and a screen shown
// afterwards shows them so.
TEST_F(MessageTest, MessagesWhileFastForwardingReadAsIfFormattedAtOnce) {
    struct reading {
        std::vector<std::string> lines;
        int16_t unconfirmed;
        std::string shown;
    };
    reading readings[2];
    // The bool is also the index into readings: 0 formats at once, 1 while fast-forwarding. Both
    // runs begin with the same seed and the same old message.
    for (const bool fastForwarding : {false, true}) {
        resetInterface(5);
        tavrin.playerTurnCount = 1;
        message("old", 0);
        tavrin.fastForwarding = fastForwarding;
        tavrin.playerTurnCount = 2;
        message("the ancient door groans open and a cold wind blows out of the darkness beyond "
                "it, carrying the smell of old stone",
                0);
        message("new", 0);
        message("new", 0);
        // The turn moves on before anything is formatted. Formatting by the present turn would
        // find no current message and give 0 unconfirmed lines, so the turn of the newest message
        // has to decide.
        tavrin.playerTurnCount = 3; // the next turn, with no message yet
        tavrin.fastForwarding = false;
        reading &r = readings[fastForwarding];
        settleRecentMessages();
        for (const auto &line : displayedMessage) {
            r.lines.emplace_back(line);
        }
        r.unconfirmed = messagesUnconfirmed;
        updateMessageDisplay();
        r.shown = shownLine(0) + "|" + shownLine(1) + "|" + shownLine(2);
    }
    EXPECT_EQ(readings[1].lines, readings[0].lines);
    EXPECT_EQ(readings[1].unconfirmed, readings[0].unconfirmed);
    // The long message wraps to two lines and "new (x2)" takes one, which makes three and pushes
    // "old" off the screen. This also guards against two runs that agree on nothing.
    EXPECT_EQ(readings[0].unconfirmed, 3);
    EXPECT_EQ(readings[1].shown, readings[0].shown);
}

// Confirming or deleting while fast-forwarding wins over what was left to format.
TEST_F(MessageTest, ConfirmingOrDeletingWhileFastForwardingOutlastsTheUnformattedLines) {
    tavrin.fastForwarding = true;
    message("one", 0);
    // The line is still unformatted at this point. Formatting it later must not count it as
    // unconfirmed again, though its text does appear.
    confirmMessages();
    tavrin.fastForwarding = false;
    updateMessageDisplay();
    EXPECT_EQ(messagesUnconfirmed, 0);
    EXPECT_NE(displayedMessage[0][0], '\0');

    tavrin.fastForwarding = true;
    message("two", 0);
    // Deleting goes further than confirming: the postponed text must not come back when the
    // display is updated.
    deleteMessages();
    tavrin.fastForwarding = false;
    updateMessageDisplay();
    EXPECT_EQ(messagesUnconfirmed, 0);
    EXPECT_EQ(displayedMessage[0][0], '\0');
}

// The message lines keep the wrapping of each folded run by the run's text. With messages of
// random words, colours, lengths and folding posted over random turns, repeats among them, every
// formatting gives the lines, their number and the unconfirmed ones that a formatting keeping
// nothing gives.
TEST_F(MessageTest, KeptWrappingsFormatAsFreshOnes) {
    // A fixed seed makes this generator give the same sequence on each run, so a failing round can
    // be repeated. below(n) returns 0 to n - 1.
    std::mt19937 random(23);
    const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
    const char *const words[] = {
        "the", "goblin", "hits",    "you",
        "a",   "dies",   "\"no\",", "an-unbreakably-long-word-of-many-letters"};
    struct formatted {
        char lines[12][TEXT_ROW_LENGTH];
        int16_t used = 0;
        int16_t unconfirmed = 0;
    };
    std::string text;
    for (int round = 1; round <= 300; round++) {
        if (below(3) == 0) {
            tavrin.playerTurnCount++;
        }
        // In about one round of four the previous text is posted again, which brings repeat counts
        // into play: the run's text changes from one round to the next although the message is the
        // same.
        if (text.empty() || below(4) != 0) {
            text.clear();
            for (int word = 1 + below(14); word > 0; word--) {
                if (!text.empty()) {
                    text += ' ';
                }
                if (below(6) == 0) {
                    text += escape(below(101), below(101), below(101));
                }
                text += words[below(8)];
            }
        }
        // Two of three messages are foldable on average, so runs of several lengths arise and
        // plain messages break them up.
        message(text.c_str(), below(3) ? (uint32_t)MSG_COMBINE : 0u);
        // Three lines are what the screen shows, twelve reach further back. Both calls share the
        // kept wrappings, so one made for the short call has to be right for the long one.
        for (const int16_t lineCount : {(int16_t)MESSAGE_LINES, (int16_t)12}) {
            formatted results[2];
            // The keeping pass goes first. If the wrappings were forgotten before it, it would
            // have nothing from earlier formattings to reuse and both passes would do the same
            // work.
            for (const bool fresh : {false, true}) {
                if (fresh) {
                    forgetKeptMessageLines();
                }
                formatRecentMessages(results[fresh].lines, lineCount, &results[fresh].used,
                                     &results[fresh].unconfirmed);
            }
            EXPECT_EQ(results[0].used, results[1].used) << "round " << round;
            EXPECT_EQ(results[0].unconfirmed, results[1].unconfirmed) << "round " << round;
            for (int line = 0; line < lineCount; line++) {
                EXPECT_STREQ(results[0].lines[line], results[1].lines[line])
                    << "round " << round << " line " << line;
            }
        }
    }
}

// The flavour line is left as it is where its row still shows the same text. With texts short,
// long and coloured shown at random and other writes landing in its row between them, every
// showing leaves the row as a showing that keeps nothing does.
TEST_F(MessageTest, AKeptFlavorLineShowsAsAFreshOne) {
    std::mt19937 random(31);
    const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
    const std::string texts[] = {
        "you see a door", "the water is shallow here", std::string(90, 'q'),
        escape(90, 10, 10) + "a red glow" + escape(10, 10, 90) + " fades", ""};
    // static keeps three whole screens off the stack.
    static screenBuffer start, drawn[2];
    for (int round = 1; round <= 200; round++) {
        // Writes from elsewhere: some copy what a cell already shows, some change it.
        for (int write = below(3) * 3; write > 0; write--) {
            screenCell &cell = displayBuffer[MAP_OFFSET_X + below(MAP_WIDTH)][FLAVOR_TEXT_ROW];
            if (below(2)) {
                cell.glyph = below(2) ? ' ' : (displayGlyph)('a' + below(26));
            } else {
                // Changes the background by no more than one unit and leaves the glyph alone. A
                // check that compared just the glyphs would take the row for unchanged.
                cell.backRgb[below(3)] = (int8_t)below(2);
            }
        }
        const std::string &text = texts[below(5)];
        copyDisplayBuffer(&start, &displayBuffer);
        for (const bool fresh : {false, true}) {
            // Both showings begin from the same damaged row; without this the fresh one would
            // start from what the other had just drawn.
            copyDisplayBuffer(&displayBuffer, &start);
            if (fresh) {
                forgetKeptMessageLines();
            }
            flavorMessage(text.c_str());
            copyDisplayBuffer(&drawn[fresh], &displayBuffer);
        }
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            const screenCell &a = drawn[0][x][FLAVOR_TEXT_ROW], &b = drawn[1][x][FLAVOR_TEXT_ROW];
            EXPECT_TRUE(a.glyph == b.glyph && memcmp(a.foreRgb, b.foreRgb, 3) == 0 &&
                        memcmp(a.backRgb, b.backRgb, 3) == 0)
                << "round " << round << " column " << x;
        }
        // The next round goes on from the row as the keeping showing left it, so a mistake there
        // would carry over and not be hidden by the fresh result.
        copyDisplayBuffer(&displayBuffer, &drawn[0]);
    }
}

} // namespace
