// How creatures are named in texts, how pronoun escapes are resolved and how a mutation applies.
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "Math.h"
#include "Monsters.h"
#include "Mutations.h"
#include "support/LevelFixture.h"

namespace {

// Sets the scene for the text tests: the player at (10, 10) and a goblin two cells away on a cell
// flagged visible. Tests change the goblin, its cell or the player's statuses and compare the
// resulting text. Sight decides much of it, so clearing CELL_VISIBLE or setting the global
// omniscientView changes both names and pronouns.
class MonstersTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        level.openFloor();
        level.placePlayer(10, 10);
        goblin = generateMonster(MONSTER_GOBLIN, false, false);
        goblin->location = {12, 10};
        pmap[12][10].cellFlags |= CELL_HAS_MONSTER | CELL_VISIBLE;
    }
    // The flag is global and SetUp leaves it alone, so a test that turned it on would otherwise
    // change what the next one sees.
    void TearDown() override { tavrin.omniscientView = false; }

    std::string nameOf(const creature *monst, bool includeArticle) {
        char buffer[MONSTER_NAME_LENGTH];
        monsterName(buffer, monst, includeArticle);
        return buffer;
    }
    // Escapes are resolved in place, hence the copy into a writable buffer. The text and its
    // terminator must fit in 200 bytes, as strcpy checks nothing.
    std::string resolved(const char *text, const creature *monst) {
        char buffer[200];
        std::strcpy(buffer, text);
        resolvePronounEscapes(buffer, monst);
        return buffer;
    }

    levelFixture level{3};
    creature *goblin = nullptr;
};

TEST_F(MonstersTextTest, Names) {
    EXPECT_EQ(nameOf(&player, true), "you");
    EXPECT_EQ(nameOf(goblin, true), "the goblin");
    EXPECT_EQ(nameOf(goblin, false), "goblin");
    goblin->state = STATE_ALLY;
    EXPECT_EQ(nameOf(goblin, true), "your goblin");
    EXPECT_EQ(nameOf(goblin, false), "goblin");

    // Losing sight of the cell hides even an ally's name, and "something" takes no article
    // although one was asked for.
    pmap[12][10].cellFlags &= ~CELL_VISIBLE;
    EXPECT_EQ(nameOf(goblin, true), "something");
    tavrin.omniscientView = true;
    EXPECT_EQ(nameOf(goblin, true), "your goblin") << "playback sees everything";
}

TEST_F(MonstersTextTest, AHallucinatedNameDrawsNothingFromTheGame) {
    player.status[STATUS_HALLUCINATING] = 50;
    seedRandomGenerator(77);
    const uint32_t before = randomNumbersGenerated;
    bool sawAnotherName = false;
    for (int i = 0; i < 20; i++) {
        const std::string name = nameOf(goblin, true);
        ASSERT_EQ(name.rfind("the ", 0), 0u) << name;
        bool isAKind = false;
        // A hallucinated name must still be a real one from the catalog; kind 0 is not among those
        // accepted.
        for (int kind = 1; kind < NUMBER_MONSTER_KINDS; kind++) {
            isAKind |= name == std::string("the ") + monsterCatalog[kind].name;
        }
        EXPECT_TRUE(isAKind) << name;
        // A single draw may land on the goblin's own name, so one different name among the twenty
        // is enough.
        sawAnotherName |= name != "the goblin";
    }
    EXPECT_TRUE(sawAnotherName);
    EXPECT_EQ(randomNumbersGenerated, before);
    EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY);
    // The first draw after the seeding must equal the first draw after seeding again with 77. That
    // holds only if the twenty names took nothing from the stream, and the wide range makes a
    // chance match unlikely.
    const int32_t next = rand_range(0, 1 << 30);
    seedRandomGenerator(77);
    EXPECT_EQ(rand_range(0, 1 << 30), next) << "the gameplay stream did not move";

    player.status[STATUS_TELEPATHIC] = 5;
    EXPECT_EQ(nameOf(goblin, true), "the goblin") << "telepathy sees through the visions";
}

TEST_F(MonstersTextTest, EveryKindNameFitsWithItsArticle) {
    for (int kind = 0; kind < NUMBER_MONSTER_KINDS; kind++) {
        // "your " is the longest article, and the strict comparison leaves a byte for the
        // terminator: "goblin" needs 5 + 6 + 1 = 12.
        EXPECT_LT(std::strlen("your ") + std::strlen(monsterCatalog[kind].name),
                  (size_t)MONSTER_NAME_LENGTH)
            << monsterCatalog[kind].name;
    }
    // Even the longest name a kind's field can hold is cut to the buffer, never past it.
    std::memset(goblin->typeData.name, 'x', sizeof(goblin->typeData.name) - 1);
    goblin->typeData.name[sizeof(goblin->typeData.name) - 1] = '\0';
    goblin->state = STATE_ALLY;
    EXPECT_EQ(nameOf(goblin, true).size(),
              std::strlen("your ") + sizeof(goblin->typeData.name) - 1);
}

TEST_F(MonstersTextTest, PronounsFollowTheCreature) {
    const char *text = "$HESHE hits $HIMHER with $HISHER claws and hurts $HIMSELFHERSELF";
    EXPECT_EQ(resolved(text, &player), "you hits you with your claws and hurts yourself");
    EXPECT_EQ(resolved(text, goblin), "it hits it with its claws and hurts itself");
    goblin->typeData.behaviorFlags |= BEHAVIOR_MALE;
    EXPECT_EQ(resolved(text, goblin), "he hits him with his claws and hurts himself");
    // The male bit was set above, so the flip clears it and sets the female one.
    goblin->typeData.behaviorFlags ^= BEHAVIOR_MALE | BEHAVIOR_FEMALE;
    EXPECT_EQ(resolved(text, goblin), "she hits her with her claws and hurts herself");

    EXPECT_EQ(resolved("It bows.  $HESHE smiles.", goblin), "It bows.  She smiles.")
        << "capitalised after a full stop, spaces between";
    pmap[12][10].cellFlags &= ~CELL_VISIBLE;
    EXPECT_EQ(resolved("It bows. $HESHE smiles.", goblin), "It bows. It smiles.")
        << "out of sight, any creature is an it";
    tavrin.omniscientView = true;
    // With no full stop before it, the pronoun stays in lower case even at the start of the text.
    EXPECT_EQ(resolved("$HESHE", goblin), "she");
}

TEST_F(MonstersTextTest, OtherDollarsAndColourEscapesPassThrough) {
    // "$HE" matches no whole escape and stays, while "$HESHEX" matches by its beginning and keeps
    // the X.
    EXPECT_EQ(resolved("$5 and $HE and $HESHEX", goblin), "$5 and $HE and itX");
    // The full stop that capitalises "It" is the one after 'z'; the '$' and '.' before it belong
    // to the colour escape and must come through unchanged.
    const char text[] = {'a', COLOR_ESCAPE, '$', '.', 'z', '.', '$', 'H', 'E', 'S', 'H', 'E', 0};
    const char want[] = {'a', COLOR_ESCAPE, '$', '.', 'z', '.', 'I', 't', 0};
    EXPECT_EQ(resolved(text, goblin), want) << "the escape's bytes are not text";
    EXPECT_EQ(resolved("", goblin), "");
}

TEST_F(MonstersTextTest, MutationChangesTheCreaturesOwnKind) {
    // A copy taken before the goblin mutates, so that the mutation is applied exactly once to
    // each.
    monsterKind expected = goblin->typeData;
    applyMutation(&expected, &mutationCatalog[2]);
    mutateMonster(goblin, 2);
    EXPECT_EQ(goblin->mutationId, 2);
    EXPECT_EQ(goblin->typeData.maxHealth, expected.maxHealth);
    EXPECT_EQ(goblin->typeData.behaviorFlags, expected.behaviorFlags);
    EXPECT_EQ(goblin->typeData.damage.high, expected.damage.high);
    EXPECT_EQ(goblin->health, monsterCatalog[MONSTER_GOBLIN].maxHealth) << "health stays";
    EXPECT_EQ(monsterCatalog[MONSTER_GOBLIN].maxHealth, 15) << "the catalog is untouched";
}

// Joined texts are cut where snprintf with one "%s" a part cuts them, at every capacity from
// none at all to more than the whole.
TEST(JoinTextTest, TheJoinIsCutWhereAFormatWouldCutIt) {
    const char *parts[] = {"the ", "goblin conjurer", "", " hits ", "you", ", catching $HIMHER"};
    // The whole text is 46 characters, so 47 is the first capacity that holds it with its
    // terminator; at 10 only "the gobli" is left.
    for (size_t capacity = 0; capacity <= 60; capacity++) {
        char joined[64];
        char formatted[64];
        // Both buffers start with the same filler and are compared over all 64 bytes, so a write
        // beyond the capacity shows up, as does any write at capacity 0.
        memset(joined, '#', sizeof(joined));
        memset(formatted, '#', sizeof(formatted));
        joinText(joined, capacity, {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]});
        snprintf(formatted, capacity, "%s%s%s%s%s%s", parts[0], parts[1], parts[2], parts[3],
                 parts[4], parts[5]);
        EXPECT_EQ(memcmp(joined, formatted, sizeof(joined)), 0) << "capacity " << capacity;
    }
}

} // namespace
