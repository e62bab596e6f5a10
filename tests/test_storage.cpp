// Settings, the saved game and the solve history: file texts, validation on reading, round trips
// and failed writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/levels.h"
#include "core/storage.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// The exact bytes saveSettings writes for a default Settings: members in alphabetical order, the
// window sentinel kNoPosition spelled out as -1000000, an sfxVolume of 1.0 written as 1, and
// reduceMotion, uiScale and highContrast absent because they are unset or off.
const char kDefaultSettingsText[] =
    "{\"fullscreen\":false,\"language\":\"\",\"maximized\":false,\"musicVolume\":0.25,"
    "\"sfxVolume\":1,\"soundOn\":true,\"windowH\":760,\"windowW\":1100,\"windowX\":-1000000,"
    "\"windowY\":-1000000}";

// Renders every member on one line, so a single EXPECT_EQ compares whole structs and a failure
// prints both sides. Seventeen digits make any two different volumes print differently, so a value
// that drifts by its last bit on the way through the file still fails.
std::string show(const store::Settings& s) {
    std::ostringstream o;
    o.precision(17);
    o << "language=" << s.language << " soundOn=" << s.soundOn << " music=" << s.musicVolume
      << " sfx=" << s.sfxVolume << " fullscreen=" << s.fullscreen << " maximized=" << s.maximized
      << " W=" << s.windowW << " H=" << s.windowH << " X=" << s.windowX << " Y=" << s.windowY
      << " reduceMotion=" << (s.reduceMotion ? (*s.reduceMotion ? "true" : "false") : "unset")
      << " uiScale=" << (s.uiScale ? std::to_string(*s.uiScale) : "unset")
      << " highContrast=" << s.highContrast;
    return o.str();
}

// Does the same for a saved game, but hints, code and date are not printed, so a comparison
// through it says nothing about those three members.
std::string show(const store::SavedGame& g) {
    std::ostringstream o;
    o << "valid=" << g.valid << " level=" << g.level << " seed=" << g.seed
      << " capacity=" << g.state.capacity << " tubes=";
    for (const auto& t : g.state.tubes) {
        o << '[';
        for (int c : t)
            o << c << ',';
        o << ']';
    }
    o << " history=";
    for (const auto& m : g.history)
        o << m.from << '>' << m.to << ',';
    o << " moveCount=" << g.moveCount << " elapsedMs=" << g.elapsedMs << " savedAt=" << g.savedAt;
    return o.str();
}

// Places a game at the edges of what loadGame accepts: the largest uint32 seed, a play time just
// under kMaxElapsedMs (10 × 366 days = 316224000000 ms), and 9007199254740991 as savedAt, the
// largest integer a double holds exactly. loadGame does not compare the board with level 3, so
// five tubes at capacity 4 still load as valid.
store::SavedGame sampleGame() {
    store::SavedGame g;
    g.valid = true;
    g.level = 3;
    g.seed = 4294967295u;
    g.state.capacity = 4;
    g.state.tubes = {{0, 1}, {1, 0, 0}, {0, 1}, {1}, {}};
    g.history = {{0, 3}, {2, 1}, {1, 4}};
    g.moveCount = 5;               // differs from the history length on purpose
    g.elapsedMs = 315000000123LL;  // nearly ten years: the longest play a save may hold
    g.savedAt = 9007199254740991LL;
    return g;
}

// Each test first wipes the data directory and creates it again, so no file from one test reaches
// the next. The aliases below only group the tests by subject.
class StoreFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        wipeDataDir();
        fs::create_directories(dataDir());
    }
    static std::string file(const std::string& name) { return dataDir() + "/" + name; }
    static void put(const std::string& name, const std::string& text) {
        ASSERT_TRUE(writeText(file(name), text)) << name;
    }
    // Writes the text as the whole file, replacing whatever an earlier call left, then reads it
    // back through the store. Each case therefore stands on its own.
    static store::Settings settingsFrom(const std::string& text) {
        put("settings.json", text);
        return store::loadSettings();
    }
    static store::SavedGame gameFrom(const std::string& text) {
        put("save.json", text);
        return store::loadGame();
    }
};

using SettingsFile = StoreFiles;
using SavedGameFile = StoreFiles;
using StoreWrites = StoreFiles;
using SolvesFile = StoreFiles;

}  // namespace

// ---- Settings ----

TEST_F(SettingsFile, DefaultsAreWrittenByteForByteInTheDocumentedForm) {
    // With no file at all, readFile yields a value that is not an object, and loadSettings keeps
    // every default.
    EXPECT_EQ(show(store::loadSettings()), show(store::Settings{}));
    store::saveSettings(store::Settings{});
    EXPECT_EQ(readText(file("settings.json")), kDefaultSettingsText);
    EXPECT_EQ(show(store::loadSettings()), show(store::Settings{}));
    // Exactly one entry left after the save shows that the atomic write moved its temporary file
    // into place instead of leaving it beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dataDir()), fs::directory_iterator()), 1)
        << "no temporary file stays behind";
}

TEST_F(SettingsFile, EveryFieldSurvivesSavingAndLoading) {
    store::Settings a;
    // A quote, a backslash, a tab and a two-byte UTF-8 character make the writer escape, and the
    // reader unescape, each awkward kind of string content.
    a.language = "pt-BR \"\xC3\xBC\"\\\t";
    a.soundOn = false;
    a.musicVolume = 0.1;
    a.sfxVolume = 0.7;
    a.fullscreen = true;
    a.maximized = true;
    a.windowW = 1921;
    a.windowH = 1081;
    a.windowX = -50;
    a.windowY = 0;
    a.reduceMotion = true;
    a.uiScale = 1.25;
    a.highContrast = true;
    store::saveSettings(a);
    EXPECT_EQ(show(store::loadSettings()), show(a));
    // An explicit "no" is the player's too, kept apart from "not chosen" (which the file omits).
    a.reduceMotion = false;
    store::saveSettings(a);
    // Finding the two members next to each other also checks the key order: reduceMotion sorts
    // just before sfxVolume.
    EXPECT_NE(readText(file("settings.json")).find("\"reduceMotion\":false,\"sfxVolume\""),
              std::string::npos);
    EXPECT_EQ(show(store::loadSettings()), show(a));

    store::Settings b;
    b.language = "de";
    b.musicVolume = 0;
    b.sfxVolume = 1;
    // INT_MAX is far above the 640 minimum and 480 is exactly the height minimum, so std::max
    // leaves both as they are. INT_MIN and INT_MAX positions are neither the sentinel nor clamped.
    b.windowW = INT_MAX;
    b.windowH = 480;
    b.windowX = INT_MIN;
    b.windowY = INT_MAX;
    store::saveSettings(b);
    EXPECT_EQ(show(store::loadSettings()), show(b));
}

TEST_F(SettingsFile, NumbersAreClampedToTheirRangesAndOnlyNumbersAreTaken) {
    constexpr double kUnset = 0;  // the file leaves the interface size to the desktop
    struct Case {
        const char* text;
        double music, sfx, uiScale;
    } cases[] = {
        {"{\"musicVolume\":1.7,\"sfxVolume\":2,\"uiScale\":3}", 1, 1, 2},
        {"{\"musicVolume\":-0.2,\"sfxVolume\":-1,\"uiScale\":0.5}", 0, 0, 1},
        {"{\"musicVolume\":0.6,\"sfxVolume\":0.3,\"uiScale\":1.5}", 0.6, 0.3, 1.5},
        {"{\"musicVolume\":\"0.5\",\"sfxVolume\":null,\"uiScale\":\"2\"}", 0.25, 1, kUnset},
        {"{\"musicVolume\":true,\"sfxVolume\":[0.5],\"uiScale\":-1}", 0.25, 1, kUnset},
        {"{\"musicVolume\":1e300,\"sfxVolume\":-1e300,\"uiScale\":1e300}", 1, 0, 2},
        {"{\"musicVolume\":-Infinity,\"sfxVolume\":Infinity}", 0, 1, kUnset},
        {"{\"musicVolume\":NaN,\"sfxVolume\":-NAN,\"uiScale\":NaN}", 0.25, 1, kUnset},
    };
    // Volumes go through unitOf. A number is clamped to 0…1, and anything else, NaN included,
    // keeps the default (0.25 for music, 1 for sfx). A scale must be a number above zero, so
    // strings, -1 and NaN leave it unset, while 0.5 rises to 1.0 and both 3 and 1e300 fall to 2.0.
    for (const auto& c : cases) {
        store::Settings s = settingsFrom(c.text);
        EXPECT_EQ(s.musicVolume, c.music) << c.text;
        EXPECT_EQ(s.sfxVolume, c.sfx) << c.text;
        // loadSettings only sets uiScale for a number above zero, so value_or reads zero exactly
        // when the member stayed unset.
        EXPECT_EQ(s.uiScale.value_or(kUnset), c.uiScale) << c.text;
    }
}

TEST_F(SettingsFile, WindowSizeIsRoundedHalfUpThenRaisedToTheMinimum) {
    struct Case {
        const char* text;
        int w, h;
    } cases[] = {
        {"{\"windowW\":300,\"windowH\":479.6}", 640, 480},
        {"{\"windowW\":639.5,\"windowH\":479.4}", 640, 480},
        {"{\"windowW\":639.4,\"windowH\":480.5}", 640, 481},
        {"{\"windowW\":800.5,\"windowH\":600.49}", 801, 600},
        {"{\"windowW\":-1e300,\"windowH\":1e300}", 640, INT_MAX},
        {"{\"windowW\":Infinity,\"windowH\":NaN}", INT_MAX, 760},
        {"{\"windowW\":\"800\",\"windowH\":{}}", 1100, 760},
    };
    for (const auto& c : cases) {
        store::Settings s = settingsFrom(c.text);
        EXPECT_EQ(s.windowW, c.w) << c.text;
        EXPECT_EQ(s.windowH, c.h) << c.text;
    }
    // Half up means toward positive infinity, not away from zero: -2.5 becomes -2 while 2.5
    // becomes 3.
    store::Settings s = settingsFrom("{\"windowX\":-2.5,\"windowY\":2.5}");
    EXPECT_EQ(s.windowX, -2);
    EXPECT_EQ(s.windowY, 3);
}

TEST_F(SettingsFile, TheSentinelInEitherCoordinateMeansNoStoredPosition) {
    struct Case {
        const char* text;
        bool placed;
    } cases[] = {
        {"{}", false},
        {"{\"windowX\":-1000000,\"windowY\":5}", false},
        {"{\"windowX\":5,\"windowY\":-1000000}", false},
        {"{\"windowX\":5}", false},
        {"{\"windowX\":-1000000.4,\"windowY\":0}", false},
        {"{\"windowX\":-999999.6,\"windowY\":0}", false},
        {"{\"windowX\":-999999.4,\"windowY\":0}", true},
        {"{\"windowX\":0,\"windowY\":0}", true},
        {"{\"windowX\":-5000,\"windowY\":-20}", true},
        {"{\"windowX\":\"5\",\"windowY\":5}", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingsFrom(c.text).hasPosition(), c.placed) << c.text;
}

TEST_F(SettingsFile, WronglyTypedMembersKeepTheirDefaultsWhileTheOthersApply) {
    // Each guard checks its own type. language needs a string, the booleans take neither 1 nor
    // "yes", reduceMotion is read only when it is a boolean, and windowX ignores true. Only
    // soundOn and windowW apply here.
    store::Settings s = settingsFrom(
        "{\"fullscreen\":\"yes\",\"language\":5,\"maximized\":1,\"soundOn\":false,"
        "\"musicVolume\":\"0.5\",\"windowW\":1200,\"windowX\":true,\"reduceMotion\":1}");
    store::Settings want;
    want.soundOn = false;
    want.windowW = 1200;
    EXPECT_EQ(show(s), show(want));

    s = settingsFrom("{\"language\":\"fr\",\"fullscreen\":true,\"maximized\":false}");
    EXPECT_EQ(s.language, "fr");
    EXPECT_TRUE(s.fullscreen);

    // A top level that is not an object, an empty file, and text that does not parse (a missing
    // brace, a trailing comma) all leave every default.
    for (const char* text : {"[]", "[{\"soundOn\":false}]", "\"soundOn\"", "0", "null", "",
                             "{\"soundOn\":false", "{\"soundOn\":false,}"})
        EXPECT_EQ(show(settingsFrom(text)), show(store::Settings{})) << text;
}

TEST_F(SettingsFile, UnknownMembersDisappearAtTheNextSave) {
    store::Settings s = settingsFrom(
        "{\"junk\":[1,2,3],\"soundOn\":true,\"Language\":\"de\",\"windowW\":1100,\"zz\":{}}");
    // saveSettings builds a fresh object from the struct alone, so the junk members and the
    // differently cased "Language" are dropped. The values loaded equal the defaults, hence the
    // default text.
    store::saveSettings(s);
    EXPECT_EQ(readText(file("settings.json")), kDefaultSettingsText);
}

// ---- The saved game ----

TEST_F(SavedGameFile, EveryFieldSurvivesSavingAndLoading) {
    // Without save.json the loaded game is not valid.
    EXPECT_FALSE(store::loadGame().valid);
    store::SavedGame g = sampleGame();
    store::saveGame(g);
    EXPECT_EQ(show(store::loadGame()), show(g));

    g.seed = 0;
    g.level = 104;
    g.history.clear();
    g.moveCount = 0;
    g.elapsedMs = 0;
    // loadGame range-checks only moveCount and elapsedMs, so a negative savedAt and level 104 both
    // come back exactly as written.
    g.savedAt = -1;
    g.state.tubes = {{}, {7, 7, 7, 7}};
    store::saveGame(g);
    EXPECT_EQ(show(store::loadGame()), show(g));

    g.seed = 2147483648u;  // the top bit set must not turn into a negative number
    store::saveGame(g);
    EXPECT_EQ(store::loadGame().seed, 2147483648u);
}

TEST_F(SavedGameFile, IsWrittenInTheDocumentedForm) {
    store::SavedGame g;
    g.level = 3;
    g.seed = 77;
    g.state.capacity = 4;
    g.state.tubes = {{0, 1}, {1, 0, 0}, {0, 1}, {1}};
    g.history = {{0, 3}};
    g.moveCount = 1;
    g.elapsedMs = 5210;
    g.savedAt = 1700000000000LL;
    store::saveGame(g);
    // Members appear in alphabetical order. hints, code and date are absent because hints is zero
    // and both strings are empty.
    EXPECT_EQ(readText(file("save.json")),
              "{\"capacity\":4,\"elapsedMs\":5210,\"history\":[{\"from\":0,\"to\":3}],"
              "\"level\":3,\"moveCount\":1,\"savedAt\":1700000000000,\"seed\":77,"
              "\"tubes\":[[0,1],[1,0,0],[0,1],[1]]}");
    g.seed = 4294967295u;
    store::saveGame(g);
    // saveGame widens the seed to long long before writing it, so the top uint32 value appears as
    // 4294967295, not -1.
    EXPECT_NE(readText(file("save.json")).find("\"seed\":4294967295,"), std::string::npos);
}

TEST_F(SavedGameFile, ALevelThatIsNotANumberMeansNoSavedGame) {
    const std::string rest =
        "\"capacity\":4,\"elapsedMs\":5210,\"history\":[{\"from\":0,\"to\":3}],\"moveCount\":1,"
        "\"savedAt\":1,\"seed\":77,\"tubes\":[[0,1],[1,0,0],[0,1],[1]]";
    // Only a numeric level makes a game. A string, null, an array, a boolean, an object or a
    // missing key all yield a default SavedGame, compared in full so that no member is left half
    // filled.
    for (const char* level : {"\"level\":\"3\",", "\"level\":null,", "\"level\":[3],",
                              "\"level\":true,", "\"level\":{},", ""}) {
        store::SavedGame g = gameFrom("{" + std::string(level) + rest + "}");
        EXPECT_EQ(show(g), show(store::SavedGame{})) << level;
    }
    EXPECT_TRUE(gameFrom("{\"level\":3," + rest + "}").valid);
    // A document that is not an object, or that fails to parse (such as a truncated one), yields
    // no game either.
    for (const char* text : {"[]", "null", "3", "\"save\"", "", "{\"level\":3,"})
        EXPECT_EQ(show(gameFrom(text)), show(store::SavedGame{})) << text;
}

TEST_F(SavedGameFile, NoTubesOrNoCapacityMeansNoSavedGame) {
    const char* cases[] = {
        "{\"level\":1,\"capacity\":4,\"tubes\":[]}",
        "{\"level\":1,\"capacity\":4}",
        "{\"level\":1,\"capacity\":4,\"tubes\":\"[[0]]\"}",
        "{\"level\":1,\"capacity\":4,\"tubes\":{\"0\":[0]}}",
        "{\"level\":1,\"capacity\":0,\"tubes\":[[0]]}",
        "{\"level\":1,\"capacity\":-4,\"tubes\":[[0]]}",
        "{\"level\":1,\"capacity\":0.49,\"tubes\":[[0]]}",
        "{\"level\":1,\"capacity\":\"4\",\"tubes\":[[0]]}",
        "{\"level\":1,\"tubes\":[[0]]}",
        "{\"level\":1,\"capacity\":-1e300,\"tubes\":[[0]]}",
        "{\"level\":1,\"capacity\":NaN,\"tubes\":[[0]]}",
    };
    // tubesFromJson returns nothing for a missing, string or object "tubes". capacity is read
    // through asInt(0): 0.49 rounds to 0, a string falls back to 0, and -1e300 saturates negative.
    // None of these reaches the minimum of one, so loadGame returns before setting valid.
    for (const char* text : cases)
        EXPECT_FALSE(gameFrom(text).valid) << text;
    // Half a slot rounds up to one; an empty tube is still a tube.
    EXPECT_TRUE(gameFrom("{\"level\":1,\"capacity\":0.5,\"tubes\":[[0]]}").valid);
    EXPECT_TRUE(gameFrom("{\"level\":1,\"capacity\":1,\"tubes\":[[]]}").valid);
}

TEST_F(SavedGameFile, AMissingMoveCountIsTheHistoryLength) {
    const std::string base = "{\"level\":2,\"capacity\":4,\"tubes\":[[0],[1]]";
    store::SavedGame g =
        gameFrom(base + ",\"history\":[{\"from\":0,\"to\":1},{\"from\":1,\"to\":0},{}]}");
    ASSERT_TRUE(g.valid);
    // The empty object {} still counts as a move, so three entries give a moveCount of 3 when the
    // member is missing.
    EXPECT_EQ(g.moveCount, 3);
    // A moveCount that is a string or NaN also falls back to the history length. A number is kept,
    // even one above that length.
    EXPECT_EQ(gameFrom(base + ",\"history\":[{},{}],\"moveCount\":\"9\"}").moveCount, 2);
    EXPECT_EQ(gameFrom(base + ",\"history\":[{},{}],\"moveCount\":NaN}").moveCount, 2);
    EXPECT_EQ(gameFrom(base + ",\"history\":[{},{}],\"moveCount\":7}").moveCount, 7);
    EXPECT_EQ(gameFrom(base + "}").moveCount, 0);

    // Moves are read member by member; anything unusable becomes a move from 0 to 0.
    g = gameFrom(base +
                 ",\"history\":[1,\"x\",null,{\"from\":2},{\"from\":1.5,\"to\":-0.5},"
                 "{\"from\":\"1\",\"to\":[1]},{\"from\":1e300,\"to\":-1e300}]}");
    ASSERT_EQ(g.history.size(), 7u);
    // Traced entry by entry: non-objects give {0,0}, a lone from of 2 gives {2,0}, 1.5 rounds to 2
    // and -0.5 to 0, a string and an array fall back to 0, and ±1e300 saturate to INT_MAX and
    // INT_MIN. loadGame keeps such moves; savedGameProblem is the check that rejects tubes that do
    // not exist.
    const mar::Move want[] = {{0, 0}, {0, 0}, {0, 0}, {2, 0}, {2, 0}, {0, 0}, {INT_MAX, INT_MIN}};
    for (size_t k = 0; k < 7; ++k)
        EXPECT_EQ(g.history[k], want[k]) << k;
    // No count is stored, so the seven moves read give a moveCount of 7.
    EXPECT_EQ(g.moveCount, 7);
    // A history that is an object or a string reads as no moves at all.
    EXPECT_TRUE(gameFrom(base + ",\"history\":{\"0\":{\"from\":1}}}").history.empty());
    EXPECT_TRUE(gameFrom(base + ",\"history\":\"0>1\"}").history.empty());
}

TEST_F(SavedGameFile, ColoursThatAreNotNumbersBecomeColourZeroAndOddTubesEmpty) {
    store::SavedGame g = gameFrom(
        "{\"level\":0,\"capacity\":4,"
        "\"tubes\":[[1,\"a\",null,2.5],\"x\",[],{\"0\":1},[true,[3],-2.5,1e300]]}");
    ASSERT_TRUE(g.valid);
    std::vector<std::vector<int>> want = {{1, 0, 0, 3}, {}, {}, {}, {0, 0, -2, INT_MAX}};
    EXPECT_EQ(g.state.tubes, want);
}

TEST_F(SavedGameFile, SeedAndTimesAreTruncatedTowardZero) {
    struct Case {
        const char* seed;
        uint32_t want;
    } seeds[] = {
        {"77.9", 77},           {"-1", 4294967295u}, {"4294967295", 4294967295u},
        {"4294967296", 0},      {"4294967297.5", 1}, {"-0.9", 0},
        {"\"77\"", 0},          {"null", 0},         {"NaN", 0},
        {"1e300", 4294967295u}, {"-1e300", 0},
    };
    const std::string base = "{\"level\":0,\"capacity\":4,\"tubes\":[[0]],\"seed\":";
    // The seeds follow from truncating toward zero, saturating at the 64-bit limits, then keeping
    // the low 32 bits. -1 wraps to 4294967295 and 4294967297.5 truncates and wraps to 1. 1e300
    // saturates to INT64_MAX, whose low bits are all ones; -1e300 saturates to INT64_MIN, whose
    // low bits are zero.
    for (const auto& c : seeds)
        EXPECT_EQ(gameFrom(base + c.seed + "}").seed, c.want) << c.seed;

    struct Time {
        const char* text;
        int64_t want;
    } times[] = {
        {"5210.9", 5210},     {"-5.9", -5},
        {"\"5210\"", 0},      {"1700000000000.7", 1700000000000LL},
        {"1e300", INT64_MAX}, {"-Infinity", INT64_MIN},
        {"NaN", 0},
    };
    const std::string tbase = "{\"level\":0,\"capacity\":4,\"tubes\":[[0]],\"seed\":1,";
    // Each text goes into both elapsedMs and savedAt. The bound of 315000000000 lies just below
    // kMaxElapsedMs, and no case falls between the two, so -5, 1700000000000 and both saturated
    // extremes make the game invalid.
    for (const auto& t : times) {
        store::SavedGame g =
            gameFrom(tbase + "\"elapsedMs\":" + t.text + ",\"savedAt\":" + t.text + "}");
        // A play time outside 0 … ten years makes the game unusable; the point in time it was
        // saved at is only shown, never counted on.
        if (t.want >= 0 && t.want <= 315000000000LL) {
            EXPECT_TRUE(g.valid) << t.text;
            EXPECT_EQ(g.elapsedMs, t.want) << t.text;
            EXPECT_EQ(g.savedAt, t.want) << t.text;
        } else {
            EXPECT_FALSE(g.valid) << t.text;
        }
        // With elapsedMs absent, and so zero, every savedAt value is kept, the saturated extremes
        // included.
        g = gameFrom(tbase + "\"savedAt\":" + t.text + "}");
        EXPECT_EQ(g.savedAt, t.want) << t.text;
    }
}

TEST_F(SavedGameFile, ClearingRemovesTheGameAndToleratesAMissingFile) {
    store::saveGame(sampleGame());
    ASSERT_TRUE(store::loadGame().valid);
    testing::internal::CaptureStderr();
    store::clearGame();
    // The second call finds no file. isCorrupt reports a missing file as sound, and the failing
    // std::remove prints nothing.
    store::clearGame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(fileExists(file("save.json")));
    EXPECT_FALSE(store::loadGame().valid);
}

// ---- Writes ----

TEST_F(StoreWrites, ARemovedDataDirectoryIsCreatedAgainOnTheNextSave) {
    fs::remove_all(dataDir());
    // writeFile calls ensureDir first, which creates each prefix of the path in turn.
    store::saveSettings(store::Settings{});
    EXPECT_EQ(readText(file("settings.json")), kDefaultSettingsText);

    // Its parent too: every missing level along the path is made.
    fs::remove_all(fs::path(dataDir()).parent_path());
    store::saveGame(sampleGame());
    EXPECT_EQ(show(store::loadGame()), show(sampleGame()));
}

TEST_F(StoreWrites, AFileThatCannotBeReplacedReportsOneLinePerSaveAndPlayGoesOn) {
    // A directory in the file's place cannot be renamed over, even by root.
    for (const char* name : {"settings.json", "save.json", "solves.json", "progress.json"}) {
        // The entry inside keeps the directory non-empty, so std::remove cannot delete it either.
        fs::create_directories(file(name) + "/blocked");
    }
    // This is the single line writeFile prints when setting aside or writing fails.
    auto line = [](const char* name) {
        return "[store] konnte " + file(name) + " nicht schreiben\n";
    };
    testing::internal::CaptureStderr();
    // isCorrupt skips anything that is not a regular file, so the directory is not moved aside. It
    // is the atomic write that fails instead.
    store::saveSettings(store::Settings{});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line("settings.json"));
    testing::internal::CaptureStderr();
    store::saveGame(sampleGame());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line("save.json"));
    testing::internal::CaptureStderr();
    store::saveGame(sampleGame());  // the next save tries again
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line("save.json"));

    // Reading a directory does not parse and yields defaults, and clearGame's failing remove stays
    // silent, so none of these print.
    testing::internal::CaptureStderr();
    EXPECT_EQ(show(store::loadSettings()), show(store::Settings{}));
    EXPECT_FALSE(store::loadGame().valid);
    store::clearGame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(StoreWrites, ACorruptFileGoesAsideUnderANameOfItsOwnBeforeItIsReplacedOrRemoved) {
    auto asideOf = [](const std::string& name) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dataDir()))
            if (e.path().filename().string().rfind(name + ".corrupt-", 0) == 0)
                out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    // Earlier ones of this second and the next keep their contents: the new one gets a suffix.
    const long long now = store::nowMs() / 1000;
    std::vector<std::string> earlier;
    // Names for this second and the next are both taken up to "-1". Whichever second the save
    // reads, the loop skips two existing names with EEXIST and settles on the "-2" suffix.
    for (long long t : {now, now + 1})
        for (const std::string tail : {"", "-1"}) {
            earlier.push_back("settings.json.corrupt-" + std::to_string(t) + tail);
            put(earlier.back(), "earlier " + earlier.back());
        }
    // A truncated object does not parse, which isCorrupt counts as corrupt.
    put("settings.json", "{\"language\":\"de\",");
    testing::internal::CaptureStderr();
    store::saveSettings(store::Settings{});
    store::saveSettings(store::Settings{});  // one move, before the first write only
    const std::string err = testing::internal::GetCapturedStderr();
    std::vector<std::string> aside = asideOf("settings.json");
    // These are the four earlier names plus the one moved now.
    ASSERT_EQ(aside.size(), 5u) << err;
    for (const auto& name : earlier) {
        EXPECT_EQ(readText(file(name)), "earlier " + name);
        // Erasing the earlier names leaves only the new one, at aside[0].
        aside.erase(std::find(aside.begin(), aside.end(), name));
    }
    EXPECT_EQ(readText(file(aside[0])), "{\"language\":\"de\",");
    EXPECT_EQ(err, "[store] " + file("settings.json") + " ist beschädigt, beiseitegelegt als " +
                       file(aside[0]) + "\n");
    EXPECT_EQ(readText(file("settings.json")), kDefaultSettingsText);

    // Clearing the game would lose a corrupt save just the same; a sound one is simply removed.
    put("save.json", "[1,2,3]");
    // "[1,2,3]" parses, but as an array where save.json must hold an object, so clearGame moves it
    // aside instead of removing it.
    store::clearGame();
    EXPECT_FALSE(fileExists(file("save.json")));
    ASSERT_EQ(asideOf("save.json").size(), 1u);
    EXPECT_EQ(readText(file(asideOf("save.json")[0])), "[1,2,3]");
    store::saveGame(sampleGame());
    store::clearGame();
    EXPECT_EQ(asideOf("save.json").size(), 1u);

    // Not corrupt: wrongly typed members of the right document, an empty or missing file.
    testing::internal::CaptureStderr();
    // Wrongly typed members inside an object, an empty file and a missing file are all not
    // corrupt, so none is moved and nothing is printed.
    put("progress.json", "{\"bests\":7,\"unlockedLevel\":\"x\"}");
    store::setUnlockedLevel(2);
    put("solves.json", "");
    store::recordSolve(store::SolveEntry{});
    fs::remove(file("settings.json"));
    store::saveSettings(store::Settings{});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(asideOf("progress.json").empty());
    EXPECT_TRUE(asideOf("solves.json").empty());
    // These are still the five from above.
    EXPECT_EQ(asideOf("settings.json").size(), 5u);
}

TEST_F(StoreWrites, StartingUpRemovesTheTemporaryFilesOfCrashedSavesOnly) {
    pid_t dead = fork();
    ASSERT_GE(dead, 0);
    // The child exits at once and is reaped, so its pid names a process that no longer exists.
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string deadPid = std::to_string(dead), ownPid = std::to_string(getpid()),
                      livePid = std::to_string(getppid());
    // Expected gone: a dead writer's temporary file, one carrying this process's own pid (treated
    // as left by an earlier run), and the bare ".tmp" name.
    const std::vector<std::string> stale = {"save.json.tmp-" + deadPid + "-3",
                                            "solves.json.tmp-" + ownPid + "-0",  // an earlier run
                                            "progress.json.tmp"};  // an earlier version's name
    // Expected to stay: a temporary file of the parent, which is alive; names whose pid part is
    // not a number; a name that merely begins with ".tmp"; an unrelated file; and a real data
    // file.
    const std::vector<std::string> kept = {"settings.json.tmp-" + livePid + "-7", "notes.txt",
                                           "save.json.tmp-x-1", "save.json.tmpfile",
                                           "settings.json"};
    for (const auto& name : stale)
        put(name, "{");
    for (const auto& name : kept)
        put(name, "{}");
    // A live writer's file that is far older than any save takes is a reused pid's leftover.
    put("progress.json.tmp-" + livePid + "-8", "{");
    // Backdating by an hour makes this live pid's file old enough that it is expected to go.
    fs::last_write_time(file("progress.json.tmp-" + livePid + "-8"),
                        fs::file_time_type::clock::now() - std::chrono::hours(1));

    store::ensureDataDirs();
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dataDir()))
        left.push_back(e.path().filename().string());
    // Both lists are sorted because directory iteration order is unspecified.
    std::sort(left.begin(), left.end());
    std::vector<std::string> want = kept;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left, want);
}

TEST(SolveIds, AFailingRandomDeviceFallsBackToTheClock) {
    uint32_t a = 0, b = 0;
    // The token names no device, so randomSeed takes its clock path, and the clock's nanoseconds
    // differ between the two calls.
    EXPECT_NO_THROW(a = store::randomSeed("no-such-device"));
    EXPECT_NO_THROW(b = store::randomSeed("no-such-device"));
    EXPECT_NE(a, b) << "the clock moves between two calls";
    EXPECT_NO_THROW(store::randomSeed("default"));
    const std::string id = store::newSolveId();
    // newSolveId joins nowMs and a number from 0 to 999999 with an underscore.
    EXPECT_NE(id.find('_'), std::string::npos) << id;
}

// ---- Solve history ----

TEST_F(SolvesFile, HintsAreKeptOnlyWhenUsedAndKeepTheStarsAtTwoAtMost) {
    const int optimum = mar::levelInfo(0).solutionLength;
    // Any hint caps the stars at two. A solve at three times the optimum with hints gets one star,
    // and a negative count acts as no hints.
    EXPECT_EQ(mar::computeStars(optimum, optimum, 1), 2);
    EXPECT_EQ(mar::computeStars(optimum * 3, optimum, 4), 1);
    EXPECT_EQ(mar::computeStars(optimum, optimum, -1), 3);

    // Written only when used; an unhelped solve keeps the member set older files have.
    store::SolveEntry e;
    e.id = "a";
    e.level = 0;
    e.moves = optimum;
    e.stars = 2;
    e.hints = 2;
    // recordSolve reads the file, appends the entry, keeps the best per level and rewrites the
    // whole file.
    store::recordSolve(e);
    e.id = "b";
    e.level = 1;
    e.hints = 0;
    e.stars = 3;
    store::recordSolve(e);
    // normalize keys by level in a std::map, so the file lists level 0 before level 1 whatever
    // order the solves were recorded in.
    const json::Value doc = json::parse(readText(file("solves.json")));
    ASSERT_EQ(doc.size(), 2u);
    EXPECT_EQ(doc.asArray()[0]["hints"].asInt(-1), 2);
    EXPECT_TRUE(doc.asArray()[1]["hints"].isNull());
    auto list = store::listSolves();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].hints, 2);
    EXPECT_EQ(list[1].hints, 0);

    // Of two solves equal in stars and moves, the one with fewer hints stays.
    e.id = "c";
    e.level = 0;
    e.stars = 2;
    e.hints = 1;
    store::recordSolve(e);
    // isBetter compares stars, then moves, then hints, so c with one hint replaces a with two for
    // level 0.
    EXPECT_EQ(store::listSolves()[0].id, "c");

    // An old entry has none; a damaged count is none; three stars with hints become at most two.
    put("solves.json", R"([{"level": 2, "moves": 99, "stars": 3},
                           {"level": 3, "moves": 99, "stars": 3, "hints": -4},
                           {"level": 4, "moves": 99, "stars": 3, "hints": "two"},
                           {"level": 5, "moves": 1, "stars": 3, "hints": 1},
                           {"level": 6, "moves": 1, "stars": 9, "hints": 3},
                           {"level": 7, "moves": 999, "stars": 3, "hints": 1}])");
    // Levels 2 to 4 have no usable hint count (missing, -4 raised to 0 by std::max, "two" read as
    // 0), so their three stars stand. Level 5 claims three stars with a hint and level 6 claims
    // nine, so both are rescored by computeStars to two. Level 7's 999 moves rescore to one.
    list = store::listSolves();
    ASSERT_EQ(list.size(), 6u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(list[k].hints, 0) << "level " << list[k].level;
        EXPECT_EQ(list[k].stars, 3) << "level " << list[k].level;
    }
    EXPECT_EQ(list[3].hints, 1);
    EXPECT_EQ(list[3].stars, 2);
    EXPECT_EQ(list[4].hints, 3);
    EXPECT_EQ(list[4].stars, 2);
    EXPECT_EQ(list[5].stars, 1) << "rescored from its moves";
}
