/*
 * Holds the selectable preset list, the default state that "INIT" restores, the current entry,
 * shown name and file, and the user folder's preset list. Every change to the sound goes through
 * applyState or applyPlainValue, which set one parameter at a time with host notification.
 * Selections, loads, saves and restores change the current index, name and file under the
 * recursive lock, and only after the parameters were set. Each of them then posts one asynchronous
 * update, which handleAsyncUpdate delivers to the listeners on the message thread.
 */
#include "presets/PresetManager.h"

#include "foundation/EmptyString.h"
#include "foundation/SafeMath.h"
#include "foundation/UntrustedNumber.h"
#include "foundation/UntrustedXml.h"
#include "foundation/UserFolders.h"
#include "parameters/ParamIDs.h"
#include "presets/PresetFile.h"
#include "presets/WavetableNames.h"

#include <cmath>
#include <optional>

namespace Qorv
{
namespace
{
const juce::Identifier stateType{"QORV"};
// A preset document's children are "PARAM" elements carrying "id" and "value". WavetableNames
// looks up the same "id" and "value" names, so the two must stay in agreement.
const juce::Identifier paramType{"PARAM"};
const juce::Identifier idProperty{"id"};
const juce::Identifier valueProperty{"value"};

} // namespace

PresetManager::PresetManager(juce::AudioProcessorValueTreeState& tree, const juce::File& factoryFolder)
    : apvts(tree), presets(makePresetList(factoryFolder))
{
}

PresetManager::~PresetManager()
{
    // Drops an update that is still pending, so no listener is called once destruction has begun.
    cancelPendingUpdate();
}

void PresetManager::addListener(Listener* listener)
{
    listeners.add(listener);
}

void PresetManager::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void PresetManager::handleAsyncUpdate()
{
    // GCC takes the list's own bookkeeping of its running iteration for a dangling pointer.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdangling-pointer")
    listeners.call([this](Listener& l) { l.currentPresetChanged(*this); });
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

juce::File PresetManager::getFactoryPresetFolder()
{
    return getAssetsDirectory().getChildFile("FactoryPresets");
}

juce::File PresetManager::getUserPresetFolder()
{
    return getUserDocumentsFolder().getChildFile("QORV Presets");
}

std::vector<PresetManager::Preset> PresetManager::makePresetList(const juce::File& factoryFolder)
{
    std::vector<Preset> list;
    // Before captureDefaultState, defaultState is an invalid tree with no children. applyState
    // then returns 0, so selecting "INIT" fails and changes nothing.
    list.push_back({"INIT", "Init", [](PresetManager& m) { return m.applyState(m.defaultState) > 0; }});

    // Each entry keeps a pointer into the list that getBuiltInPresets returns, so that list must
    // stay alive and unmoved for as long as the manager exists.
    for (const auto& builtIn : getBuiltInPresets())
        list.push_back({builtIn.name, builtIn.category,
                        [preset = &builtIn](PresetManager& m) { return m.applyBuiltIn(*preset); }});

    // Program numbers from here on are stored by hosts, so the files come in a fixed order, not the directory's.
    for (const auto& file : PresetFile::findInFolder(factoryFolder))
        list.push_back({file.getFileNameWithoutExtension(), "File", [path = file.getFullPathName()](PresetManager& m) {
                            // Only the path is kept, so the file is read again on every selection.
                            // A file edited since start-up applies its current content, and a
                            // deleted one makes the entry fail.
                            return m.loadPresetFile(juce::File(path));
                        }});
    return list;
}

void PresetManager::captureDefaultState()
{
    const juce::ScopedLock sl(lock);
    // Only the first call copies the tree. Later calls keep the values from the first capture.
    if (!defaultState.isValid())
        defaultState = apvts.copyState();
}

bool PresetManager::applyPlainValue(juce::RangedAudioParameter& parameter, double plainValue)
{
    const auto& range = parameter.getNormalisableRange();
    // A non-finite value is refused before clamping. A finite one is pulled into the range, so 2.5
    // on a 0..1 parameter becomes 1.
    if (!std::isfinite(plainValue))
        return false;
    const auto plain = (float)clampFinite(plainValue, (double)range.start, (double)range.end);
    const float normalised = parameter.convertTo0to1(plain);
    // The converted value is checked as well, and a non-finite result sets nothing.
    if (!std::isfinite(normalised))
        return false;
    parameter.setValueNotifyingHost(normalised);
    return true;
}

int PresetManager::applyState(const juce::ValueTree& state)
{
    const juce::ScopedLock sl(lock);
    int applied = 0;
    // Only direct children are read. Children with an empty id, an unusable number or an id no
    // parameter has are skipped without stopping the loop.
    for (const auto& child : state)
    {
        const auto id = child.getProperty(idProperty).toString();
        if (id.isEmpty())
            continue;
        const auto value = readUntrustedNumber(child.getProperty(valueProperty));
        if (!value.has_value())
            continue;
        // Only children that actually set a parameter are counted. Callers treat a count of 0 as
        // "nothing loaded".
        if (auto* parameter = apvts.getParameter(id); parameter != nullptr && applyPlainValue(*parameter, *value))
            ++applied;
    }
    return applied;
}

bool PresetManager::setParameterValue(const juce::String& parameterID, float plainValue)
{
    const juce::ScopedLock sl(lock);
    auto* parameter = apvts.getParameter(parameterID);
    return parameter != nullptr && applyPlainValue(*parameter, plainValue);
}

bool PresetManager::applyBuiltIn(const BuiltInPreset& preset)
{
    const juce::ScopedLock sl(lock);
    // Without the defaults a built-in would leave the previous sound's other settings in place.
    if (!defaultState.isValid())
        return false;

    // Merge first, then write each parameter once: writing the defaults and then the preset's values would let
    // the audio thread render a block of the default sound in between.
    auto merged = defaultState.createCopy();
    for (const auto& setting : preset.settings)
    {
        // A setting overrides the default child with the same id. A setting whose id has no
        // default child is added as a new "PARAM" child, so applyState still sees it.
        auto child = merged.getChildWithProperty(idProperty, setting.parameterID);
        if (!child.isValid())
        {
            child = juce::ValueTree(paramType);
            child.setProperty(idProperty, setting.parameterID, nullptr);
            merged.appendChild(child, nullptr);
        }
        child.setProperty(valueProperty, setting.value, nullptr);
    }
    applyState(merged);
    return true;
}

bool PresetManager::selectPreset(int index)
{
    const juce::ScopedLock sl(lock);
    if (!juce::isPositiveAndBelow(index, (int)presets.size()))
        return false;
    // The entry is applied before any index or name changes. An entry that fails therefore leaves
    // the current preset as it was.
    if (!presets[(size_t)index].apply(*this))
        return false;
    // Clearing the override name and file makes the entry itself current again.
    currentPresetName.clear();
    currentFile = juce::File();
    currentPresetIndex = index;
    triggerAsyncUpdate();
    return true;
}

void PresetManager::step(int direction)
{
    const juce::ScopedLock sl(lock);
    const int n = (int)presets.size();
    // The current index is read once, before the loop. selectPreset changes it only when an entry
    // applies, and that ends the loop.
    const int from = currentPresetIndex.load();
    // The last try is the current entry itself, which a one-entry list steps to.
    for (int distance = 1; distance <= n; ++distance)
        if (selectPreset(((from + direction * distance) % n + n) % n))
            return;
}

void PresetManager::previousPreset()
{
    step(-1);
}

void PresetManager::nextPreset()
{
    step(1);
}

void PresetManager::resetToInit()
{
    selectPreset(0);
}

bool PresetManager::isCurrentPresetAnEntry() const
{
    const juce::ScopedLock sl(lock);
    return currentPresetName.isEmpty();
}

juce::String PresetManager::getCurrentPresetName() const
{
    const juce::ScopedLock sl(lock);
    // getPresetName is called while the lock is already held. This works because the lock is
    // recursive.
    return currentPresetName.isNotEmpty() ? currentPresetName : getPresetName(currentPresetIndex.load());
}

void PresetManager::setCurrentPresetName(const juce::String& name)
{
    const juce::ScopedLock sl(lock);
    currentPresetName = name;
    triggerAsyncUpdate();
}

PresetManager::CurrentPreset PresetManager::getCurrentPreset() const
{
    const juce::ScopedLock sl(lock);
    CurrentPreset current;
    current.index = currentPresetIndex.load();
    current.name = getCurrentPresetName();
    // Only a file of the user folder can be found again by its name; a name set since then stands for itself.
    if (currentFile.getParentDirectory() == getUserPresetFolder() &&
        currentPresetName == currentFile.getFileNameWithoutExtension())
        current.userFileName = currentFile.getFileName();
    return current;
}

void PresetManager::restoreCurrentPreset(const CurrentPreset& recorded)
{
    // The filesystem checks run before the lock is taken. The lock then guards only the state
    // being assigned.
    const bool indexIsValid = juce::isPositiveAndBelow(recorded.index, (int)presets.size());
    juce::File file;
    if (recorded.userFileName.isNotEmpty())
    {
        const auto folder = getUserPresetFolder();
        const auto candidate = folder.getChildFile(recorded.userFileName);
        // A recorded name that reaches outside the folder ("../x", a path) names no user preset.
        if (candidate.getParentDirectory() == folder && candidate.getFileName() == recorded.userFileName &&
            candidate.getFileNameWithoutExtension() == recorded.name && candidate.existsAsFile())
            file = candidate;
    }

    const juce::ScopedLock sl(lock);
    // There are three outcomes. A verified user file is kept along with its name. An entry whose
    // name still matches becomes the entry itself. Anything else shows the recorded name over
    // "INIT" at index 0.
    if (file != juce::File())
    {
        currentPresetIndex = indexIsValid ? recorded.index : 0;
        currentPresetName = recorded.name;
        currentFile = file;
    }
    else if (recorded.userFileName.isEmpty() && indexIsValid && presets[(size_t)recorded.index].name == recorded.name)
    {
        currentPresetIndex = recorded.index;
        currentPresetName.clear();
        currentFile = juce::File();
    }
    else
    {
        currentPresetIndex = 0;
        currentPresetName = recorded.name;
        currentFile = juce::File();
    }
    triggerAsyncUpdate();
}

const juce::String& PresetManager::getPresetName(int index) const
{
    // A reference is returned, so an out-of-range index yields a long-lived empty string rather
    // than a temporary.
    return juce::isPositiveAndBelow(index, (int)presets.size()) ? presets[(size_t)index].name : emptyStringFallback();
}

const juce::String& PresetManager::getPresetCategory(int index) const
{
    return juce::isPositiveAndBelow(index, (int)presets.size()) ? presets[(size_t)index].category
                                                                : emptyStringFallback();
}

juce::ValueTree PresetManager::readPresetFile(const juce::File& file) const
{
    auto state = PresetFile::read(file);
    // Without a bank, the table attributes stay in the tree. applyState ignores them because it
    // reads only "id" and "value".
    if (state.isValid() && wavetableBank != nullptr)
        WavetableNames::resolve(state, *wavetableBank);
    return state;
}

bool PresetManager::loadPresetFile(const juce::File& file)
{
    const auto state = readPresetFile(file);
    // A file that sets nothing (every value unusable) has loaded nothing, as "INIT" would have.
    return state.isValid() && applyState(state) > 0;
}

bool PresetManager::loadUserPreset(const juce::File& file)
{
    // Read before taking the lock: the file may be slow to read, and nothing changes when it is unusable.
    const auto state = readPresetFile(file);
    if (!state.isValid())
        return false;

    const juce::ScopedLock sl(lock);
    // A file that sets nothing leaves the shown name and file unchanged.
    if (applyState(state) == 0)
        return false;
    currentPresetName = file.getFileNameWithoutExtension();
    currentFile = file;
    triggerAsyncUpdate();
    return true;
}

bool PresetManager::loadUserPresetByIndex(int index)
{
    juce::File file;
    {
        const juce::ScopedLock sl(lock);
        if (!juce::isPositiveAndBelow(index, (int)userPresets.size()))
            return false;
        // The file is copied under the lock, and the lock is released before the file is read.
        // loadUserPreset takes the lock again only to apply the file.
        file = userPresets[(size_t)index].file;
    }
    return loadUserPreset(file);
}

bool PresetManager::saveUserPreset(const juce::File& chosen)
{
    if (chosen == juce::File())
        return false;
    const auto file = PresetFile::withPresetExtension(chosen);
    // Checked before the folder is created, so a refused name leaves no new directory.
    if (!PresetFile::nameFits(file))
        return false;
    file.getParentDirectory().createDirectory();

    // Under the lock, so that a preset being applied on another thread is never saved half-way.
    const juce::ScopedLock sl(lock);
    auto state = apvts.copyState();
    if (wavetableBank != nullptr)
        WavetableNames::write(state, *wavetableBank);
    if (!PresetFile::write(state, file))
        return false;
    currentPresetName = file.getFileNameWithoutExtension();
    currentFile = file;
    // Rescanning while the lock is held is allowed because the lock is recursive. The new file
    // then appears in getUserPresets before listeners hear of the save.
    scanUserPresets();
    triggerAsyncUpdate();
    return true;
}

void PresetManager::scanUserPresets()
{
    // The folder is listed without the lock. Only the swap into userPresets is guarded.
    std::vector<UserPreset> found;
    for (const auto& file : PresetFile::findInFolder(getUserPresetFolder()))
        found.push_back({file.getFileNameWithoutExtension(), file});

    const juce::ScopedLock sl(lock);
    userPresets = std::move(found);
}

std::vector<PresetManager::UserPreset> PresetManager::getUserPresets() const
{
    const juce::ScopedLock sl(lock);
    // A copy is returned, so callers can keep it while another scan replaces the list.
    return userPresets;
}
} // namespace Qorv
