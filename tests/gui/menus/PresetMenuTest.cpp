/*
 * Tests the preset menu and the PresetBrowser that acts on its results, using the PresetTest
 * fixture's processor and manager. The menu lists INIT and the built-ins under upper-case category
 * headers, then any user presets under User, then Browse; ids come from fixed ranges, here 1 for
 * INIT, 2 + i for the i-th built-in (so id - 1 is the manager's index), 10000 + j for the j-th
 * user preset and 99999 for Browse. Further tests cover the tick, what the host hears, callbacks
 * that outlive their editor or browser, and files that load nothing.
 */
#include "gui/menus/MenuTestSupport.h"

#include "gui/menus/PresetMenu.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <set>

using namespace QorvTest;
using Qorv::Menus::PresetMenuChoice;
namespace Ids = Qorv::Menus::PresetMenuIds;

namespace
{
class PresetMenu : public PresetTest
{
protected:
    // Removes the user preset folder after each test so files written by one test are not listed
    // in the next.
    void TearDown() override { Qorv::PresetManager::getUserPresetFolder().deleteRecursively(); }

    juce::File writeUserPreset(const juce::String& name, std::initializer_list<ParamEntry> entries)
    {
        const auto dir = Qorv::PresetManager::getUserPresetFolder();
        dir.createDirectory();
        auto file = dir.getChildFile(name + ".qrvpreset");
        file.replaceWithText(presetText(entries));
        return file;
    }

    // Rescans first, so files written since the last scan are listed.
    std::vector<MenuItem> menuNow()
    {
        manager.scanUserPresets();
        return itemsOf(Qorv::Menus::buildPresetMenu(Qorv::Menus::PresetMenuEntries::of(manager)));
    }

    std::vector<int> tickedIds()
    {
        std::vector<int> ids;
        for (const auto& i : menuNow())
            if (i.ticked)
                ids.push_back(i.id);
        return ids;
    }

    juce::Component editor;
    Qorv::Menus::PresetBrowser browser{processor, manager, editor};
};
} // namespace

TEST_F(PresetMenu, ListsTheBuiltInsByCategoryThenTheSortedUserPresetsThenBrowse)
{
    writeUserPreset("b", {{"osc1_level", "0.2"}});
    writeUserPreset("A", {{"osc1_level", "0.3"}});

    // INIT opens the menu under its own header and is ticked, being the current preset at the
    // start.
    std::vector<MenuItem> expected{header("INIT"), item(1, "INIT", true, true)};
    // A header is added whenever the category differs from the previous entry's; starting from
    // Init keeps a built-in of that category from repeating the INIT header.
    const char* lastCategory = "Init";
    const auto& builtIns = Qorv::getBuiltInPresets();
    for (size_t i = 0; i < builtIns.size(); ++i)
    {
        if (builtIns[i].category != lastCategory)
            expected.push_back(header(builtIns[i].category.toUpperCase()));
        // The pointer stays valid since builtIns, bound by reference, outlives the loop.
        lastCategory = builtIns[i].category.toRawUTF8();
        expected.push_back(item(2 + (int)i, builtIns[i].name));
    }
    // User presets come out as A then b although b was written first.
    expected.insert(expected.end(), {separator(), header("User"), item(10000, "A"), item(10001, "b"), separator(),
                                     item(99999, "Browse for preset...")});

    const auto items = menuNow();
    ASSERT_EQ(builtIns.size(), 30u);
    // 30 built-ins plus INIT, since the factory folder adds none.
    ASSERT_EQ(manager.presets.size(), 31u) << "an empty factory folder";
    EXPECT_EQ(items, expected);

    std::vector<juce::String> headers;
    for (const auto& i : items)
        if (i.kind == MenuItem::Kind::header)
            headers.push_back(i.text);
    EXPECT_EQ(headers, (std::vector<juce::String>{"INIT", "BASS", "PAD", "LEAD", "User"}));
}

TEST_F(PresetMenu, WithoutUserPresetsThereIsNoUserSection)
{
    const auto items = menuNow();
    ASSERT_GE(items.size(), 3u);
    // With no user presets the last built-in (2 + 29 = 31) is followed by one separator and
    // Browse.
    EXPECT_EQ(items[items.size() - 3], item(31, Qorv::getBuiltInPresets().back().name));
    EXPECT_EQ(items[items.size() - 2], separator());
    EXPECT_EQ(items.back(), item(99999, "Browse for preset..."));
}

TEST_F(PresetMenu, TicksTheCurrentEntryOnlyWhileItsNameIsShown)
{
    // Manager entry 6 is item 7; the user file given its name shows that the tick follows the
    // shown name and lands on the built-in item, not on the user item of that name.
    const auto& sixth = manager.presets[6].name;
    const auto sameName = writeUserPreset(sixth, {{"osc1_level", "0.4"}});
    const auto otherName = writeUserPreset("Mine", {{"osc1_level", "0.5"}});

    struct Step
    {
        const char* what;
        std::function<void()> action;
        std::vector<int> ticked;
    };
    const std::vector<Step> steps{
        {"start", [] {}, {1}},
        {"entry 6 chosen", [&] { browser.handleMenuResult(7); }, {7}},
        {"a file of another name", [&] { browser.loadFile(otherName); }, {}},
        {"a file named like entry 6", [&] { browser.loadFile(sameName); }, {7}},
        {"Init", [&] { browser.initialise(); }, {1}},
    };
    for (const auto& step : steps)
    {
        step.action();
        EXPECT_EQ(tickedIds(), step.ticked) << step.what;
    }
}

TEST_F(PresetMenu, ResultsSelectLoadBrowseOrDoNothing)
{
    // 0 and negative ids choose nothing; 6 is built-in index 5; 10001 user index 1; 99998, the
    // last user id, user index 89998.
    EXPECT_EQ(Qorv::Menus::decodePresetMenuResult(0), PresetMenuChoice{});
    EXPECT_EQ(Qorv::Menus::decodePresetMenuResult(-3), PresetMenuChoice{});
    EXPECT_EQ(Qorv::Menus::decodePresetMenuResult(99999), (PresetMenuChoice{PresetMenuChoice::Kind::browse, -1}));
    EXPECT_EQ(Qorv::Menus::decodePresetMenuResult(6), (PresetMenuChoice{PresetMenuChoice::Kind::builtIn, 5}));
    EXPECT_EQ(Qorv::Menus::decodePresetMenuResult(10001), (PresetMenuChoice{PresetMenuChoice::Kind::user, 1}));
    EXPECT_EQ(Qorv::Menus::decodePresetMenuResult(99998), (PresetMenuChoice{PresetMenuChoice::Kind::user, 89998}));

    writeUserPreset("A", {{"filter_cutoff", "700"}});
    writeUserPreset("b", {{"filter_cutoff", "900"}});
    manager.scanUserPresets();

    enum class Cutoff
    {
        unchanged,
        fromFileB,
        preset
    };
    struct Case
    {
        int itemId;
        int index;
        const char* userName; // nullptr: the entry's own name
        Cutoff cutoff;
        int programChanges;
    };
    // Item 0 changes nothing; 6 selects preset 5; 10001 loads user preset b, keeping index 3 but
    // showing its name and cutoff; 10002 is past the two user presets and changes nothing. Only a
    // selection or a load tells the host of a program change.
    const std::vector<Case> cases{
        {0, 3, nullptr, Cutoff::unchanged, 0},
        {6, 5, nullptr, Cutoff::preset, 1},
        {10001, 3, "b", Cutoff::fromFileB, 1},
        {10002, 3, nullptr, Cutoff::unchanged, 0}, // a user preset that is no longer listed
    };
    for (const auto& c : cases)
    {
        // Each case starts at preset 3 with cutoff 321, so an unchanged cutoff is told apart from
        // one the choice set.
        manager.selectPreset(3);
        setPlain(processor, "filter_cutoff", 321.0f);
        const float before = plainValue(processor, "filter_cutoff");
        // Created after that setup, so the selection of preset 3 is not counted.
        ProgramChangeCounter host(processor);

        browser.handleMenuResult(c.itemId);

        EXPECT_EQ(manager.getCurrentPresetIndex(), c.index) << c.itemId;
        EXPECT_EQ(manager.getCurrentPresetName(),
                  c.userName != nullptr ? juce::String(c.userName) : manager.presets[(size_t)c.index].name)
            << c.itemId;
        if (c.cutoff == Cutoff::unchanged)
        {
            EXPECT_EQ(plainValue(processor, "filter_cutoff"), before) << c.itemId;
        }
        if (c.cutoff == Cutoff::fromFileB)
        {
            EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 900.0f, 0.05f) << c.itemId;
        }
        EXPECT_EQ(host.count, c.programChanges) << c.itemId;
    }
}

namespace
{
// What a plug-in wrapper hears from the processor, in order: the parameter changes (reported to the host as the
// user's edits), the gestures, and each program change with the program the processor names at that moment.
class HeardByHost : private juce::AudioProcessorListener
{
public:
    explicit HeardByHost(juce::AudioProcessor& p) : processor(p) { processor.addListener(this); }
    ~HeardByHost() override { processor.removeListener(this); }

    struct ProgramChange
    {
        // editsBefore is the edit count at the moment of the program change; equal to the final
        // count means every edit came first.
        int program, editsBefore;
    };
    int edits = 0, gestures = 0;
    std::vector<ProgramChange> programChanges;

private:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { ++edits; }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Records the program the processor reports at the moment of the notification.
        if (details.programChanged)
            programChanges.push_back({processor.getCurrentProgram(), edits});
    }

    juce::AudioProcessor& processor;
};
} // namespace

// A choice in the menu is the user's own: the host hears the parameters it moves as edits (a host program change
// would be heard as none), then one program change, once the values are in place, naming the program they belong
// to, so that the host's program display follows.
TEST_F(PresetMenu, AChoiceReachesTheHostAsEditsThenOneProgramChange)
{
    writeUserPreset("Mine", {{"filter_cutoff", "900"}});
    manager.scanUserPresets();
    struct Case
    {
        const char* what;
        int itemId;
        int program;
    };
    // The user preset leaves the manager's index at 12, so the program named is still 12.
    const std::vector<Case> cases{
        {"a built-in entry", 6, 5},
        {"a user preset, which keeps the program", 10000, 12},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        manager.selectPreset(12);
        HeardByHost host(processor);

        browser.menuResultCallback()(c.itemId);
        // Messages are pumped before the checks so anything the choice queued on the message
        // thread has reached the listener.
        pumpMessages();

        EXPECT_GT(host.edits, 0);
        // A menu choice is heard without any gesture begin or end.
        EXPECT_EQ(host.gestures, 0);
        ASSERT_EQ(host.programChanges.size(), 1u);
        EXPECT_EQ(host.programChanges[0].program, c.program);
        EXPECT_EQ(host.programChanges[0].editsBefore, host.edits) << "the program change came before the values";
    }
}

TEST_F(PresetMenu, StepsAndInitTellTheHostAndNextFollowsTheIndexKeptByAUserPreset)
{
    manager.selectPreset(14);
    // Loading Mine keeps index 14 but shows the file's name.
    ASSERT_TRUE(browser.loadFile(writeUserPreset("Mine", {{"osc1_level", "0.3"}})));
    ASSERT_EQ(manager.getCurrentPresetName(), "Mine");

    ProgramChangeCounter host(processor);
    // From the kept index 14, next goes to 15; two previous steps then reach 13.
    browser.next();
    EXPECT_EQ(manager.getCurrentPresetIndex(), 15);
    EXPECT_EQ(manager.getCurrentPresetName(), manager.presets[15].name);

    browser.previous();
    browser.previous();
    EXPECT_EQ(manager.getCurrentPresetIndex(), 13);

    browser.initialise();
    EXPECT_EQ(manager.getCurrentPresetIndex(), 0);
    // Next, two previous and Init each tell the host once; the load before the counter was made is
    // not counted.
    EXPECT_EQ(host.count, 4);
}

TEST_F(PresetMenu, ACallbackAfterTheEditorIsGoneDoesNothing)
{
    manager.selectPreset(3);
    auto owner = std::make_unique<juce::Component>();
    auto unit = std::make_unique<Qorv::Menus::PresetBrowser>(processor, manager, *owner);
    auto callback = unit->menuResultCallback();

    callback(6); // alive: acts
    EXPECT_EQ(manager.getCurrentPresetIndex(), 5);

    owner.reset(); // JUCE calls a menu back after its editor closed
    callback(9);
    callback(0);
    // Neither 9 nor 0 acts once the owner is gone: the index stays 5.
    EXPECT_EQ(manager.getCurrentPresetIndex(), 5);

    auto laterOwner = std::make_unique<juce::Component>();
    auto laterUnit = std::make_unique<Qorv::Menus::PresetBrowser>(processor, manager, *laterOwner);
    auto laterCallback = laterUnit->menuResultCallback();
    // Here the owner lives but the browser is destroyed; its callback must still do nothing.
    laterUnit.reset();
    laterCallback(9);
    EXPECT_EQ(manager.getCurrentPresetIndex(), 5);
}

TEST_F(PresetMenu, EachSectionKeepsToItsOwnIdRange)
{
    Qorv::Menus::PresetMenuEntries entries;
    // Five entries past each section's limit, named P or U plus their position so a decoded index
    // can be checked against the text.
    for (int i = 0; i < Ids::maxBuiltIn + 5; ++i)
        entries.builtIn.push_back({"P" + juce::String(i), "File"});
    for (int i = 0; i < Ids::maxUser + 5; ++i)
        entries.userNames.add("U" + juce::String(i));

    std::set<int> ids;
    int builtIns = 0, users = 0;
    for (const auto& i : itemsOf(Qorv::Menus::buildPresetMenu(entries)))
    {
        if (i.kind != MenuItem::Kind::item)
            continue;
        EXPECT_TRUE(ids.insert(i.id).second) << "id " << i.id << " twice";
        const auto choice = Qorv::Menus::decodePresetMenuResult(i.id);
        if (choice.kind == PresetMenuChoice::Kind::builtIn)
        {
            EXPECT_EQ(i.text, "P" + juce::String(choice.index)) << i.id;
            ++builtIns;
        }
        else if (choice.kind == PresetMenuChoice::Kind::user)
        {
            EXPECT_EQ(i.text, "U" + juce::String(choice.index)) << i.id;
            ++users;
        }
        else
        {
            EXPECT_EQ(i.id, Ids::browse);
        }
    }
    // 9999 built-ins and 89999 user entries are listed, so the extra entries are left out rather
    // than spilled into another range.
    EXPECT_EQ(builtIns, 9999);
    EXPECT_EQ(users, 89999);
}

// A file the chooser picked that loads nothing says so, like a failed save, and the shown name stays.
TEST_F(PresetMenu, BrowsingToAFileThatLoadsNothingTellsTheUser)
{
    std::vector<juce::String> told;
    Qorv::Menus::Dialogs dialogs;
    // Collects each message instead of showing it, as title and message joined.
    dialogs.tell = [&](juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
    { told.push_back(title + ": " + message); };
    Qorv::Menus::PresetBrowser telling{processor, manager, editor, dialogs};

    // A page that holds a PARAM element and a preset whose every value is NaN both load nothing.
    const std::vector<std::pair<const char*, juce::String>> cases{
        {"a web page", "<html><body><PARAM id=\"osc1_level\" value=\"0.2\"/></body></html>"},
        {"every value NaN", presetText({{"osc1_level", "nan"}, {"filter_cutoff", "NaN"}})},
    };
    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE(what);
        told.clear();
        manager.selectPreset(6);
        const auto file = folder.write("Page.qrvpreset", text);
        // The failed load returns false, keeps preset 6's name shown, and tells once with the
        // file's full path.
        EXPECT_FALSE(telling.loadFile(file));
        EXPECT_EQ(manager.getCurrentPresetName(), manager.presets[6].name);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].startsWith("Preset not loaded: ")) << told[0];
        EXPECT_TRUE(told[0].contains(file.getFullPathName())) << told[0];
    }
}

// After a project reload the menu ticks the preset the project was saved on.
TEST_F(PresetMenu, ARestoredStateTicksItsPreset)
{
    QORVAudioProcessor source;
    source.setCurrentProgram(9);
    juce::MemoryBlock state;
    source.getStateInformation(state);

    manager.selectPreset(2);
    processor.setStateInformation(state.getData(), (int)state.getSize());
    // Program 9 saved in the state is ticked as item 10 (index + 1), replacing preset 2 selected
    // before.
    EXPECT_EQ(tickedIds(), std::vector<int>{10});
}
