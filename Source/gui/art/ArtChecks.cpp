/*
 * Checks the editor's art against the layout table and against itself, and collects every problem
 * as a message instead of stopping at the first. checkFolder compares the file names present, with
 * exact case, with pictureFiles and loads them through loadVerifiedPictures. Only when no file is
 * missing, flagged or foreign does it pass the loaded pictures to checkPictures, which checks
 * sizes, opacity, visible pixels, key colour use and the bands both backgrounds share. checkMarks
 * tests printed marks against the edges of their sheet and the rectangles of Layout::rows.
 * writePictures encodes pictures as PNG and hands the bytes to writeRecordedFiles.
 */
#include "gui/art/ArtChecks.h"

#include "gui/art/PictureManifest.h"

namespace Qorv::Art
{
namespace
{
using Layout::rows;

// The file name a sheet is printed on, used only in messages; "?" is reached only by a Sheet value
// that none of the cases names.
const char* sheetName(Sheet sheet)
{
    switch (sheet)
    {
        case Sheet::main:
            return "background_main.png";
        case Sheet::effects:
            return "background_fx.png";
        case Sheet::osc1Panel:
            return "osc1WtBG.png";
        case Sheet::osc2Panel:
            return "osc2WtBG.png";
    }
    return "?";
}

juce::String describe(juce::Rectangle<int> r)
{
    return "(" + juce::String(r.getX()) + ", " + juce::String(r.getY()) + ", " + juce::String(r.getWidth()) + ", " +
           juce::String(r.getHeight()) + ")";
}

// Only red, green and blue are compared, and a channel exactly keyTolerance away still counts as
// near; alpha is ignored here, so the caller must skip transparent pixels itself.
bool nearKey(juce::Colour c)
{
    const auto key = juce::Colour(keyColour);
    return std::abs(c.getRed() - key.getRed()) <= keyTolerance &&
           std::abs(c.getGreen() - key.getGreen()) <= keyTolerance &&
           std::abs(c.getBlue() - key.getBlue()) <= keyTolerance;
}

// One rectangle per ModDest row, in table order: the places on the main background where the key
// colour belongs.
std::vector<juce::Rectangle<int>> keyTracks()
{
    std::vector<juce::Rectangle<int>> tracks;
    for (const auto& row : rows)
        if (row.widget == Layout::Widget::ModDest)
            tracks.push_back(keyTrackOf(row));
    return tracks;
}

void checkSize(std::vector<juce::String>& errors, const juce::String& name, const juce::Image& image, int width,
               int height)
{
    if (image.getWidth() != width || image.getHeight() != height)
        errors.push_back(name + " is " + juce::String(image.getWidth()) + "x" + juce::String(image.getHeight()) +
                         ", not " + juce::String(width) + "x" + juce::String(height));
}

// Passes a picture of at least 1x1 that fits the limit in both directions. With the knob
// indicator's 39x14, a 40x10 picture fails, and so does a 0x0 one.
void checkAtMost(std::vector<juce::String>& errors, const juce::String& name, const juce::Image& image, int width,
                 int height)
{
    if (image.getWidth() < 1 || image.getHeight() < 1 || image.getWidth() > width || image.getHeight() > height)
        errors.push_back(name + " is " + juce::String(image.getWidth()) + "x" + juce::String(image.getHeight()) +
                         ", larger than " + juce::String(width) + "x" + juce::String(height) + " or empty");
}

// Every pixel must have alpha 255. An image with no pixels passes, because the loops never run.
bool isOpaque(const juce::Image& image)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour(x, y).getAlpha() != 255)
                return false;
    return true;
}

// A pixel counts only when its alpha is above 128, so a picture drawn only in faint pixels is
// reported as showing nothing; an image with no pixels shows nothing.
bool hasVisiblePixels(const juce::Image& image)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour(x, y).getAlpha() > 128)
                return true;
    return false;
}

// Counts every non-transparent pixel near the key colour. Pixels inside an amount track are
// forgiven only on the main background; on any other picture every such pixel is a stray.
void checkKey(std::vector<juce::String>& errors, const juce::String& name, const juce::Image& image)
{
    const bool isMain = name == "background_main.png";
    const auto tracks = keyTracks();
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    int strays = 0;
    juce::Point<int> firstStray;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = data.getPixelColour(x, y);
            if (c.getAlpha() == 0 || !nearKey(c))
                continue;
            const bool onTrack =
                isMain && std::any_of(tracks.begin(), tracks.end(), [x, y](const auto& t) { return t.contains(x, y); });
            // The post-increment keeps counting every stray but records the position of the first
            // one only.
            if (!onTrack && strays++ == 0)
                firstStray = {x, y};
        }
    if (strays > 0)
        errors.push_back(name + " has " + juce::String(strays) +
                         " pixels near the key colour off the amount tracks, first at " + firstStray.toString());

    // The tracks themselves are checked only on the main background. They must match keyColour
    // exactly in ARGB, alpha included, not merely within the tolerance.
    if (!isMain)
        return;
    for (const auto& track : tracks)
    {
        // A track that is empty or leaves the picture would be read out of bounds, so it is
        // reported and skipped.
        if (track.isEmpty() || !image.getBounds().contains(track))
        {
            errors.push_back("amount track " + describe(track) + " is empty or outside the picture");
            continue;
        }
        for (int y = track.getY(); y < track.getBottom(); ++y)
            for (int x = track.getX(); x < track.getRight(); ++x)
                if (data.getPixelColour(x, y).getARGB() != keyColour)
                {
                    errors.push_back("amount track " + describe(track) + " is not exactly the key colour at " +
                                     juce::Point<int>(x, y).toString());
                    // Setting y to the bottom ends the outer loop after the break, so each track
                    // gives at most one message.
                    y = track.getBottom();
                    break;
                }
    }
}

// Rows top up to bottom (exclusive) are compared across a's width; b is read with a's sizes, so
// the caller first makes sure both have the same bounds.
bool sameRows(const juce::Image& a, const juce::Image& b, int top, int bottom)
{
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour(x, y) != db.getPixelColour(x, y))
                return false;
    return true;
}
} // namespace

std::vector<juce::String> checkMarks(const std::vector<Mark>& marks)
{
    std::vector<juce::String> errors;
    for (const auto& mark : marks)
    {
        // A mark on a wavetable panel sheet is measured against that panel's area; a mark on a
        // background sheet is measured against the whole editor.
        const auto picture = mark.sheet == Sheet::osc1Panel || mark.sheet == Sheet::osc2Panel
                                 ? panelArea(mark.sheet)
                                 : juce::Rectangle<int>(Layout::editorWidth, Layout::editorHeight);
        if (!picture.contains(mark.area))
            errors.push_back("'" + mark.text + "' at " + describe(mark.area) + " is cut by the edge of " +
                             sheetName(mark.sheet));
        // A negative ownerRow means the mark belongs to no widget; the default Rect is then never
        // compared, because of the ownerRow >= 0 guard below.
        const auto ownBounds = mark.ownerRow >= 0 ? rows[(size_t)mark.ownerRow].bounds : Layout::Rect{};
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto& row = rows[i];
            // Print belongs to its own widget and to one stacked exactly on it (the snapshot marker on A/B).
            if ((int)i == mark.ownerRow || (mark.ownerRow >= 0 && row.bounds == ownBounds) ||
                !isOnSheet(row, mark.sheet))
                continue;
            const juce::Rectangle<int> bounds{row.bounds.x, row.bounds.y, row.bounds.w, row.bounds.h};
            if (bounds.intersects(mark.area))
                errors.push_back("'" + mark.text + "' at " + describe(mark.area) + " in " + sheetName(mark.sheet) +
                                 " lies over widget " + juce::String((int)i + 1) + " (" +
                                 juce::String(std::string(row.id)) + ")");
        }
    }
    return errors;
}

std::vector<juce::String> checkPictures(const std::map<juce::String, juce::Image>& pictures)
{
    std::vector<juce::String> errors;
    for (const auto* name : pictureFiles)
        if (pictures.count(name) == 0 || !pictures.at(name).isValid())
            errors.push_back(juce::String(name) + " is missing");
    // Stops here when anything is missing, because get() uses pictures.at, which would throw for
    // an absent name.
    if (!errors.empty())
        return errors;

    const auto& get = [&](const char* name) -> const juce::Image& { return pictures.at(name); };
    for (const auto* name : {"background_main.png", "background_fx.png"})
        checkSize(errors, name, get(name), Layout::editorWidth, Layout::editorHeight);
    checkAtMost(errors, "knob_indicator.png", get("knob_indicator.png"), 39, 14);
    checkAtMost(errors, "knob_indicator_large.png", get("knob_indicator_large.png"), 69, 34);
    for (const auto* name : {"lever_9oclock.png", "lever_12oclock.png", "lever_3oclock.png"})
    {
        checkAtMost(errors, name, get(name), 33, 32);
        // Every lever is compared with the 9 o'clock one, which trivially matches itself.
        if (get(name).getBounds() != get("lever_9oclock.png").getBounds())
            errors.push_back(juce::String(name) + " differs in size from lever_9oclock.png");
    }
    checkSize(errors, "slider_thumb.png", get("slider_thumb.png"), 19, 20);
    for (const auto* name :
         {"triangle_wav.png", "ramp_down_wav.png", "ramp_up_wav.png", "square_wav.png", "noise_wav.png", "snh_wav.png"})
        checkSize(errors, name, get(name), 71, 21);
    checkSize(errors, "osc1WtBG.png", get("osc1WtBG.png"), 454, 257);
    checkSize(errors, "osc2WtBG.png", get("osc2WtBG.png"), 446, 256);

    for (const auto* name :
         {"background_main.png", "background_fx.png", "triangle_wav.png", "ramp_down_wav.png", "ramp_up_wav.png",
          "square_wav.png", "noise_wav.png", "snh_wav.png", "osc1WtBG.png", "osc2WtBG.png"})
        if (!isOpaque(get(name)))
            errors.push_back(juce::String(name) + " is not opaque");
    for (const auto* name : {"knob_indicator.png", "knob_indicator_large.png", "lever_9oclock.png",
                             "lever_12oclock.png", "lever_3oclock.png", "slider_thumb.png"})
        if (!hasVisiblePixels(get(name)))
            errors.push_back(juce::String(name) + " shows nothing");

    // The key check covers every entry in the map, not only the names in pictureFiles.
    for (const auto& [name, image] : pictures)
        checkKey(errors, name, image);

    const auto& main = get("background_main.png");
    const auto& fx = get("background_fx.png");
    // The bands are compared only when the sizes match, since sameRows reads b with a's sizes; a
    // size mismatch has already been reported by checkSize.
    if (main.getBounds() == fx.getBounds())
    {
        // The bottom bound is exclusive, so 0 to 81 covers y 0 to 80, as the message says.
        if (!sameRows(main, fx, 0, 81))
            errors.push_back("the header band (y 0-80) differs between the two backgrounds");
        if (!sameRows(main, fx, 785, Layout::editorHeight))
            errors.push_back("the bottom bar (y 785-853) differs between the two backgrounds");
    }
    return errors;
}

std::vector<juce::String> checkFolder(const juce::File& folder)
{
    std::vector<juce::String> errors;
    juce::StringArray present;
    for (const auto& entry : folder.findChildFiles(juce::File::findFiles, false))
        present.add(entry.getFileName());
    const auto verified = loadVerifiedPictures(folder);
    for (const auto* name : pictureFiles)
    {
        // Compared with exact case: the editor asks for these names on case-sensitive file systems.
        if (!present.contains(name, false))
            errors.push_back(juce::String(name) + " is not in " + folder.getFullPathName());
        else if (const auto problem = verified.problems.find(name); problem != verified.problems.end())
            errors.push_back(problem->second);
    }
    // Any other file whose name ends in .png, with the extension in any case, is reported as
    // foreign.
    for (const auto& name : present)
        if (name.endsWithIgnoreCase(".png") &&
            std::none_of(pictureFiles.begin(), pictureFiles.end(), [&](const char* p) { return name == p; }))
            errors.push_back(name + " in " + folder.getFullPathName() + " is not one of the editor's pictures");
    // The picture checks run only on a clean folder, so a missing or foreign file gives one
    // message instead of a cascade of follow-on errors.
    if (errors.empty())
        errors = checkPictures(verified.pictures);
    return errors;
}

bool writePictures(const std::map<juce::String, juce::Image>& pictures, const juce::File& folder, juce::String& error)
{
    // Every picture is encoded in memory first; the first one that fails to encode returns false
    // before writeRecordedFiles is reached, so nothing is handed over for writing.
    std::map<juce::String, juce::MemoryBlock> files;
    for (const auto& [name, image] : pictures)
    {
        // files[name] creates the block for the stream to fill; false starts it empty rather than
        // appending to earlier content.
        juce::MemoryOutputStream out(files[name], false);
        if (!juce::PNGImageFormat().writeImageToStream(image, out))
        {
            error = "cannot encode " + name;
            return false;
        }
    }
    return writeRecordedFiles(files, folder, error);
}
} // namespace Qorv::Art
