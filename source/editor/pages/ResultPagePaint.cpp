/*
 * Paints the result page from what the processor holds about the last cook, read afresh on each
 * repaint, so the page keeps no copy of the name or peaks. The layers go down back to front: frame
 * and drips, texts, the wave's box, its glow, the peak columns and the footer. columnPeakRange
 * spreads the peaks over the pixel columns, and footerText turns the elixir's file into a short
 * path.
 */
#include "editor/pages/ResultPage.h"

#include "editor/theme/Theme.h"
#include "editor/widgets/OrrinthLookAndFeel.h"
#include "plugin/PluginProcessor.h"

namespace
{
// Where the cauldron page's header line lets its drips fall, in the main window's coordinates.
constexpr float dripXs[] { 62.0f, 97.0f };
constexpr float dripLengths[] { 20.0f, 34.0f };
} // namespace

void ResultPage::paint (juce::Graphics& g)
{
    const auto w = getWidth();

    theme::drawPanelFrame (g, getLocalBounds().toFloat().reduced (4.0f), 401, 4.0f, 0.55f);
    g.setColour (theme::goldC.withAlpha (0.9f));
    g.fillRect (4.0f, 4.0f, (float) (w - 8), 1.5f);

    // The page sits inside the window, so the drips shift back by its own x to line up.
    for (int i = 0; i < 2; ++i)
        theme::drawDrip (g, dripXs[i] - (float) getX(), 5.5f, dripLengths[i], theme::pink);

    g.setColour (theme::goldC);
    g.setFont (theme::display (23.0f).withExtraKerningFactor (0.1f));
    g.drawText (processor.cooked().elixirName(), juce::Rectangle<int> (20, 20, w - 40, 28), juce::Justification::centred, true);

    g.setColour (theme::ink20);
    g.setFont (theme::serifItalic (12.5f));
    g.drawText ("fresh from the cauldron; drag the wave straight into your DAW", juce::Rectangle<int> (20, 48, w - 40, 24),
                juce::Justification::centred, true);

    g.setColour (theme::ink.withAlpha (0.45f));
    g.fillRect (waveArea);
    g.setColour (theme::paper.withAlpha (0.14f));
    g.drawRect (waveArea, 1);

    const auto& peaks = processor.cooked().elixirPeaks();
    // Without peaks the page stops at the empty box: no glow, columns or footer.
    if (peaks.isEmpty())
        return;

    const auto plot = waveArea.reduced (14, 18);
    const auto middle = plot.getY() + plot.getHeight() / 2;
    const auto centreX = (float) plot.getCentreX();
    // A radial glow whose radius is half the plot's height plus 30 px; filling only waveArea cuts
    // it off at the box.
    g.setGradientFill (juce::ColourGradient (theme::gold.withAlpha (0.1f), centreX, (float) middle,
                                             juce::Colours::transparentBlack, centreX, (float) (plot.getY() - 30), true));
    g.fillRect (waveArea);

    const auto columns = juce::jmax (1, plot.getWidth());
    for (int k = 0; k < columns; ++k)
    {
        // Both ends count, hence the <= below.
        const auto range = columnPeakRange (k, columns, peaks.size());
        auto loudest = 0.0f;
        for (int i = range.getStart(); i <= range.getEnd(); ++i)
            loudest = juce::jmax (loudest, peaks.getUnchecked (i));
        theme::drawPeakColumn (g, plot.getX() + k, (float) middle, loudest, plot.getHeight(), theme::gold);
    }

    // Comes after the columns because its strip overlaps the plot's lowest 6 px.
    g.setColour (theme::ink20);
    g.setFont (OrrinthLookAndFeel::keptLegible (theme::mono (theme::typesize::valueBox), *this));
    g.drawFittedText (footerText(), waveArea.reduced (10).removeFromBottom (14), juce::Justification::centred, 1,
                      OrrinthLookAndFeel::leastFittedWidth);
}

// Neighbouring columns share their boundary peak, so a short transient never falls between two.
juce::Range<int> ResultPage::columnPeakRange (int column, int numColumns, int numPeaks) noexcept
{
    // Read inclusively, this empty range still names index 0, so callers must rule out empty peaks
    // first, as paint does.
    if (numPeaks <= 0 || numColumns <= 0)
        return {};

    // The product is taken in 64 bits so that it cannot overflow. With 10 peaks on 4 columns the
    // bounds are 0, 2, 5, 7 and 10, the last limited to 9, so the columns show 0-2, 2-5, 5-7 and
    // 7-9.
    const auto at = [&] (int k) { return (int) juce::jlimit<juce::int64> (0, numPeaks - 1, (juce::int64) k * numPeaks / numColumns); };
    const auto first = at (column);
    return { first, juce::jmax (first, at (column + 1)) };
}

juce::String ResultPage::footerText() const
{
    const auto file = elixirFile();
    if (file == juce::File())
        return "drag it out or SAVE it to keep it in Orrinth / Elixirs";

    const auto folder = file.getParentDirectory();
    // Only the last three parts are shown: /music/Orrinth/Elixirs/kick.wav reads "Orrinth /
    // Elixirs / kick.wav".
    return folder.getParentDirectory().getFileName() + " / " + folder.getFileName() + " / " + file.getFileName();
}
