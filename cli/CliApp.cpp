/*
 * Runs one command line from its argument list to an exit status. The first argument picks the
 * command, and the rest is handed to that command's function, which removes what it understands
 * and returns the status. Bad arguments and failed operations travel as CliError from any depth to
 * one handler in run, which prints the message and returns the status the error carries. Results
 * and requested help go to one stream, errors and the help for an empty command line to the other,
 * so piped output holds no error text.
 */
#include "CliApp.h"

#include "CliError.h"
#include "Commands.h"
#include "RecipeOptions.h"
#include "plugin/PluginProcessor.h"

#include <map>
#include <ostream>

namespace cli
{
// The text is printed exactly as laid out here, line breaks and indentation included, and starts
// right after the opening bracket so that no blank line comes first. A closing bracket directly
// followed by a double quote would end the literal early, so the text must not contain that pair.
// Nothing is derived from it and it is derived from nothing: a changed default, range, slot limit
// or parameter count has to be edited here by hand. The 44100 given for audition, for instance,
// repeats the default that runAudition passes to parseRate.
const char* const helpText =
    R"(orrinth-cli: the Orrinth kick instrument, headless

Usage: orrinth-cli COMMAND [recipe options] [command options]

Recipe options (every command takes them; applied in this order):
  --formula FILE     start from a formula file (.kickformula): parameters, locks, slot count and
                     samples, from their files or else from the audio stored in the formula
  --state FILE       start from a host state blob (as `state save` writes it); repeatable, with
                     --formula, in command-line order
  --active N         use N slots, 3..10
  --load N=PATH      load an audio file (wav, aif, aiff, flac, ogg, mp3) into slot N (0..9); repeatable
  --alternate N=PATH add an audio file as another take of slot N after its --load (up to 8 with the
                     slot's own sample; each hit plays the next, rrN=1 at random); repeatable
  --generate N=KIND:SETTINGS
                     make a layer from nothing into slot N: KIND sub, body, click or noise,
                     SETTINGS as ID=VALUE,... (see `generate`); repeatable
  --missing N=PATH   mark slot N as missing its sample PATH, as a recipe whose file is gone; repeatable
  --set ID=VALUE     set a parameter in its own units (tune3=-2.5, master=0.8, mute1=1); a note by
                     name or number (root=A1 or root=45; C1 is note 36, middle C C3), a slot's
                     output by word or number (out2=own: 0 MAIN, 1 OWN, 2 BOTH); repeatable
  --lock KEY N       lock setting KEY (mix, tune, off, pol, eqlo, eqmid, eqhi, hp, lp, drive, clip,
                     atk, dec, pdrp, pdrt, gain, strt, end) of slot N against the tools; repeatable

Commands:
  params [--json]    list all 292 parameters in host order: ID, name, range, default, value, text
  render --notes "SAMPLE:VELOCITY[:NOTE],..." [--notes-off "SAMPLE:NOTE,..."] [--midi FILE.mid]
         [--rate R] [--block N] [--mono] [--seconds S] [--automate ID=SAMPLE:VALUE,...]
         [--outputs DIR] -o OUT.wav
                     play notes through the instrument block by block, as a host does (each
                     at its exact sample; MIDI velocity 0..127, note 0..127, 36 when not
                     given; note-offs end a hit with the gate on; a MIDI file plays its notes,
                     note-offs and pitch wheel), into a 32-bit float WAV. --automate plays a
                     parameter's automation (values as --set takes them, points in rising
                     order), splitting the blocks at its samples; one per parameter, repeatable.
                     --outputs writes each slot's own output (outN OWN or BOTH) as DIR/NAME.wav
                     (BASE.wav, ...), stereo, beside OUT.wav, the main mix without OWN layers.
                     Defaults: 44100 Hz, 512-sample blocks, stereo, last note + 4 s
  layer --slot N (--mono [--samples N] | --stereo [--rate R] [--seconds S]) -o OUT.wav
                     one slot's layer alone, offline: mono at 44100 Hz (default 6615 samples) or
                     stereo at rate R (default: as long as the layer sounds), 32-bit float WAV
  screenshot [--what NAME] [--scale S] [--size WxH] -o OUT.png
                     paint a piece of the editor offscreen into a PNG, no display needed:
                     theme (palette, fonts, hand-drawn helpers; default), widgets (every
                     control through the look and feel), strip (one slot strip, 254x436),
                     cauldron (the cauldron view, 788x178) or editor (the whole window,
                     820x780). --scale: image pixels per point (0.25..8, default 1); --size:
                     the piece's size in points (16..8192)
    --what strip [--slot N] [--face mix|shaping|velocity] [--drag-over]
                     the strip of slot N (default 0) on its mix face (default), its shaping
                     face or its velocity face; --drag-over shows it while an audio file
                     hovers over it
    --what cauldron [--time T] [--pour N:KIND@AGE ...] [--pulse P] [--stir S]
                     the cauldron at animation time T seconds (default 0), with up to four
                     pours of slot N's colour, KIND vapour, rings, droplets or sparkles (or
                     0..3), AGE seconds into the pour (0..1.6); P: kick flash level, S: swirl
                     level after a transmute (each 0..1, default 0)
    --what editor [--page cauldron|result|browser [--slot N] [--folder DIR]] [--flash TEXT]
                  [--smoke PROGRESS] [--play-panel]
                     the editor window for the recipe on the cauldron page (default), the
                     result page (the recipe is cooked first; exit 1 if the cook fails) or the
                     sample browser aimed at slot N (default 1) on DIR, its analysis finished;
                     --flash shows TEXT on the status line; --smoke covers it with the smoke
                     at PROGRESS 0..1 (the pages change at 0.45); --play-panel opens PLAY's
                     panel of how notes play. A --size other than 820x780
                     scales and centres the design as a host window does
  analyze [--json]   each slot's sample (name, path, missing flag, channels, rate, length) and
                     what detection found (onset, pitch Hz, confidence, note); then the common
                     view window, the length-ruling slot, the cut-off at 48 kHz and the phase check
  analyze [--json] FILE...
                     onset, pitch and note of bare audio files (no recipe options)
  tool (match-tune KEY | auto-align | fix-phase | carve | transmute) [--json]
                     run a one-shot tool on the recipe; prints every parameter it changed (ID,
                     old value, new value) and the new phase status. KEY: C, C#, Db, ... B
  audition --slot N [--align] [--phase] --candidates DIR|FILE... -o OUTDIR [--rate R] [--json]
                     try each candidate in slot N as the sample browser does (fitted to the
                     stack for that slot alone with --align and --phase) and write one hit of
                     the whole stack per candidate into OUTDIR as a 32-bit float WAV; prints
                     each one's detected note, the offset and polarity applied and the phase line
  fit --slot N --candidates DIR|FILE... [--similar | --fills-gap] [--root KEY]
      [--no-align] [--no-phase] [--json]
                     rank the candidates by how each would fit the stack in slot N, best
                     first, as the sample browser's "fits best" order does: each judged for
                     slot N's job (BASE the low end, CORE the body, the rest transient and
                     colour), the score (0..100) and its parts (low end kept after ALIGN and
                     PHASE, and before PHASE when only PHASE saves it; transient; masking; key
                     off the root KEY, else the recipe's key, else the stack's pitch) and, for a
                     poor fit, what holds it down; first the line saying what the stack lacks.
                     --similar orders by likeness to slot N's sample, --fills-gap by what the
                     stack lacks
  cook [--rate R] [-o OUT] [--json] [--format wav|aiff|flac] [--bits 16|24|32f] [--mono]
       [--peak DB | --no-normalise] [--name PATTERN] [--stems DIR] [--instrument DIR]
       [--velocities 4|8|16] [--notes LO-HI] [--replace]
                     cook the elixir as the COOK button does: by default a 24-bit stereo WAV at
                     the rate (default: 44100), its peak brought down to 0.95 when louder, written
                     into the elixir folder (~/Music/Orrinth/Elixirs), copied to OUT with -o;
                     prints its name, path, length and peak. 16-bit files are TPDF-dithered;
                     --peak normalises to DB dBFS; --name takes {recipe}, {n}, {stamp}, {hex}.
                     --stems writes every audible layer alone and the mix into DIR; --instrument
                     writes the kick at 4, 8 or 16 velocity steps (and in CHROMATIC over the
                     notes LO-HI by name or number, C1-C3 or 36-60, default an octave around
                     the root) as WAVs and an SFZ into
                     DIR, its progress on standard error. An existing DIR is replaced only
                     with --replace
  formula save -o FILE.kickformula [--description TEXT] [--json]
                     seal the recipe and the active slots' audio into a formula file (the
                     extension is forced to .kickformula), then show what it holds; a
                     description (one line, at most 160 characters) is what LOAD's list
                     shows under its name
  formula show FILE.kickformula [--json]
                     what a formula holds, without applying it: slot count, elixir count, key,
                     locks, parameters that differ from their defaults, each slot's path and
                     stored audio
  formula measure FOLDER [--real FOLDER]
                     cook every formula below FOLDER and print per kick its pitch at 10 and
                     100 ms, glide, decay to -20/-40 dB and its shape, attack, click, centroid,
                     density, crest, tail before the closing fade, loudness and phase line;
                     then the closest pairs of different styles against the spread of real
                     kicks (the built-in drum kits', or the audio files in --real, each kit
                     named before the first _ of the file name)
  state save -o FILE the host state blob of the recipe (paths, never audio), for --state
  demo-layers -o FOLDER [--rate R]
                     synthesise the demo kick's three layers (Sub Drop, Body Thump, Click Tick)
                     as 24-bit WAV files; scripts/make-demo.sh seals them into the demo formula
  generate (--kind KIND [--set ID=VALUE ...] | --settings KIND:ID=VALUE,...) [--bits 16|24|32] -o OUT.wav
                     one layer made from nothing, mono at 48000 Hz (32-bit float unless --bits).
                     sub: start end (Hz) sweep length (ms) drive (%); body: wave (0 sine,
                     1 triangle) start end sweep length noise; click: type (0 impulse, 1 noise)
                     tone (Hz) length (ms); noise: tone (Hz) attack decay (ms). Values beyond
                     a range are held to it; settings not given keep their defaults
  trigger --input FILE [--threshold DB] [--retrigger MS] [--dynamics PCT] [--align] [--mix PCT] [--json] -o OUT.wav
                     reinforce a recorded kick: find its hits (as the plug-in's trigger does,
                     the kick learned from the recording's own clear hits in a first pass) and
                     write the stack played by them, each at the root with the hit's velocity
                     and placed so its onset lands on the recorded onset: a 32-bit float WAV
                     of the recording's length, rate and channels (at most two), so recording
                     + OUT is the reinforced kick. --align fits the stack's low end once to the
                     recorded kick's (averaged over its clear hits), FIX PHASE's rule: a shift
                     within 2 ms and the polarity. --mix adds PCT % of the recording itself.
                     --json prints {"hits":[{"sample":N,"velocity":V},...],"latency":L}, each
                     onset in input samples, V the MIDI velocity played. Defaults: threshold
                     -36 dB, retrigger 40 ms, dynamics 100 %, mix 0 %
  help               show this text (also --help, -h)

Exit status: 0 on success, 1 on a failed operation, 2 on a bad argument.
)";

namespace
{
using Command = int (*) (juce::StringArray&, std::ostream&);

// Each entry maps the exact, case-sensitive word typed to a function with the Command signature,
// so "Render" finds nothing. The function may shorten the argument list it is given, writes its
// results to the stream and returns the exit status. The cook command is absent because it takes
// the error stream as well; run calls it directly. A new command with the common signature needs
// an entry here and its own paragraph in helpText, as the two are not connected.
const std::map<juce::String, Command> commands {
    { "params", runParams },
    { "render", runRender },
    { "layer", runLayer },
    { "screenshot", runScreenshot },
    { "analyze", runAnalyze },
    { "tool", runTool },
    { "audition", runAudition },
    { "fit", runFit },
    { "formula", runFormula },
    { "state", runState },
    { "demo-layers", runDemoLayers },
    { "generate", runGenerate },
    { "trigger", runTrigger },
};
} // namespace

// True for screenshot alone, compared with case as the command table does. The answer does not
// come from that table, so adding a command there leaves it unchanged.
bool paints (const juce::String& command) { return command == "screenshot"; }

// Works by elimination: the take functions remove the options they recognise, so a command calls
// this after the last of them, and anything still present belongs to nobody. Called earlier, it
// would refuse valid options that had not been taken yet. Only the first leftover is named: with
// "--foo 3" remaining for audition, the message is "--foo: unknown option for audition" and the 3
// goes unmentioned. Stray words without dashes are refused in the same way.
void rejectLeftovers (const juce::StringArray& args, const juce::String& command)
{
    if (! args.isEmpty())
        throw CliError ((args[0] + ": unknown option for " + command).toStdString());
}

// The arguments come by value, so the commands can consume the list without touching the caller's
// copy. The command must be the first word: in "--slot 3 audition" the word looked up is "--slot",
// which ends as an unknown command.
int run (juce::StringArray args, std::ostream& out, std::ostream& err)
{
    // The empty test comes first, so args[0] is read only when there is one. Help that was asked
    // for is a result and goes to out; an empty command line is a usage mistake, so the same text
    // goes to err.
    if (args.isEmpty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h")
    {
        (args.isEmpty() ? err : out) << helpText;
        // Nothing has changed args since the stream was chosen, so status 2 goes with err and 0
        // with out.
        return args.isEmpty() ? 2 : 0;
    }

    // This has to be a copy, not a reference into the array, because the next line removes that
    // element and the name is still needed for the lookup and the error message.
    const auto command = args[0];
    args.remove (0);

    // Only CliError is turned into a message and a status; other exceptions pass through to the
    // caller. Output already written stays written: an audition whose third WAV fails has by then
    // printed its first two lines in text mode, and the error follows on the other stream.
    try
    {
        // Checked before the command is looked up, so help wins over everything else on the line,
        // and even an unknown command followed by --help prints the text and returns 0. The search
        // covers each remaining argument, including one meant as the value of an option.
        if (args.contains ("--help") || args.contains ("-h"))
        {
            out << helpText;
            return 0;
        }
        // Handled ahead of the table because cook also needs err, where it can report progress
        // without mixing it into the results on out.
        if (command == "cook")
            return runCook (args, out, err);
        // The function's return value becomes the exit status unchanged, so a command that
        // finishes without throwing still decides its own status.
        if (const auto found = commands.find (command); found != commands.end())
            return found->second (args, out);
        // Thrown inside the try block on purpose: the handler below gives it the same prefix and
        // status handling as an error from within a command.
        throw CliError ((command + ": unknown command (try orrinth-cli --help)").toStdString());
    }
    catch (const CliError& e)
    {
        // The prefix is added here alone, so messages are thrown without it. A missing slot reads
        // "orrinth-cli: audition: --slot N is required".
        err << "orrinth-cli: " << e.what() << "\n";
        // The status is chosen where the error is thrown, which lets one handler serve both kinds
        // listed at the end of the help: 1 for a failed operation and 2 for a bad argument.
        return e.exitCode;
    }
}
} // namespace cli
