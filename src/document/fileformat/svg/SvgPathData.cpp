/*
 * Reads path data as a stream of tokens and reduces them to a list of commands with absolute
 * points. NextPathToken cuts the characters into tokens, and PathReader peels command letters and
 * arc flags off tokens in which they run together. ParsePathData takes a letter or repeats the
 * last one, collects its arguments, and works out the commands and the new pen state on the side.
 * It commits them only when all their points are finite. Current point, last control point and
 * subpath start pass from one command to the next, so order matters throughout.
 */
#include "document/fileformat/svg/SvgPathData.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgValues.h"

#include <atomic>
#include <cmath>
#include <mutex>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsCommandLetter(char c)
{
    switch (c) {
    case 'A': case 'C': case 'H': case 'L': case 'M': case 'Q': case 'S': case 'T': case 'V': case 'Z':
    case 'a': case 'c': case 'h': case 'l': case 'm': case 'q': case 's': case 't': case 'v': case 'z':
        return true;
    default:
        return false;
    }
}

bool Finite(DPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// c and s are the cosine and sine of the angle. Passing -s turns the other way, which is how the
// arc code undoes a rotation.
DPoint Rotate(DPoint p, double c, double s)
{
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Reads one command's arguments from the token stream.
class PathReader {
public:
    // One token is held ahead from the start. The source is kept by reference and must outlive the
    // reader.
    PathReader(DataSource& source) : source_(source), token_(NextPathToken(source)) {}

    const QByteArray& Token() const { return token_; }
    void Advance() { token_ = NextPathToken(source_); }

    // Takes a single letter, since a token may hold several: "zm" gives z and leaves "m" for the
    // next call. Returns 0 and leaves the token alone when it does not start with a command
    // letter.
    char TakeCommandLetter()
    {
        if (token_.isEmpty() || !IsCommandLetter(token_[0]))
            return 0;
        const char letter = token_[0];
        if (token_.size() == 1)
            Advance();
        else
            token_.remove(0, 1);
        return letter;
    }

    enum class Arg { Ok, End, Letter, Bad };

    // A number (or a flag) from the current token; End, Letter and Bad (a
    // token that does not read) leave the token where it is.
    Arg Number(double* value)
    {
        if (token_.isEmpty())
            return Arg::End;
        if (IsCommandLetter(token_[0]))
            return Arg::Letter;
        bool ok = false;
        *value = token_.toDouble(&ok);
        if (!ok || !std::isfinite(*value))
            return Arg::Bad;
        Advance();
        return Arg::Ok;
    }

    // A flag is one character, "0" or "1": flags and the number after them
    // may stand together ("0110 20").
    Arg Flag(bool* value)
    {
        if (token_.isEmpty())
            return Arg::End;
        if (IsCommandLetter(token_[0]))
            return Arg::Letter;
        const char flag = token_[0];
        if (flag != '0' && flag != '1')
            return Arg::Bad;
        *value = flag == '1';
        // Only the flag is removed: from "0110" the first call takes 0 and leaves "110", the
        // second takes 1 and leaves "10", which Number then reads as the x of the end point.
        if (token_.size() == 1)
            Advance();
        else
            token_.remove(0, 1);
        return Arg::Ok;
    }

private:
    DataSource& source_;
    QByteArray token_;
};

QVariant CommandVariant(char type, std::initializer_list<DPoint> points)
{
    CommandTypeId();
    return QVariant::fromValue(SVG::Command{type, std::vector<DPoint>(points)});
}

// A bare command, not yet wrapped in a QVariant, so that its points can be tested before it joins
// the list.
SVG::Command MakeCommand(char type, std::initializer_list<DPoint> points)
{
    return SVG::Command{type, std::vector<DPoint>(points)};
}

} // namespace

// Registers the command type on the first call and returns the same id afterwards. call_once makes
// concurrent first callers wait until the id is stored.
int CommandTypeId()
{
    static std::atomic<int> id{0};
    static std::once_flag once;
    std::call_once(once,
                   [] { id.store(qRegisterMetaType<SVG::Command>("Ilvex::Document::FileFormat::SVG::Command")); });
    return id.load();
}

QByteArray NextPathToken(DataSource& source)
{
    char c = 0;
    do {
        if (!source.GetChar(&c))
            return {};
    } while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ',');
    QByteArray token(1, c);
    // Any other character becomes a token of its own. It is not empty, so it is not taken for the
    // end of the data, and the parser stops at it as an error.
    if (!IsLetter(c) && !IsDigit(c) && c != '-' && c != '+' && c != '.')
        return token;
    if (IsLetter(c)) {
        while (source.GetChar(&c)) {
            if (!IsLetter(c)) {
                // The character that ended the run goes back to the source, because it starts the
                // next token or is a separator.
                source.UngetChar(c);
                break;
            }
            token.append(c);
        }
        return token;
    }
    bool dot = c == '.';
    while (source.GetChar(&c)) {
        const char last = token.back();
        const bool exponent = last == 'e' || last == 'E';
        const bool fits = IsDigit(c) || (c == '.' && !dot) || c == 'e' || c == 'E' ||
                          ((c == '-' || c == '+') && exponent);
        if (!fits) {
            source.UngetChar(c);
            break;
        }
        dot = dot || c == '.';
        token.append(c);
    }
    return token;
}

std::vector<DPoint> ArcToCubics(DPoint start, DPoint end, bool largeArc, bool sweep, double rotation, double rx,
                                double ry)
{
    // Works in a frame where the ellipse is a unit circle: turn by minus the rotation, divide by
    // the radii, build the cubics there and map their points back.
    const double phi = rotation * (-kPi / 180.0);
    const double cphi = std::cos(phi), sphi = std::sin(phi);
    const DPoint half{(start.x - end.x) / 2.0, (start.y - end.y) / 2.0};
    const DPoint p1 = Rotate(half, cphi, sphi);

    const double rx2 = rx * rx, ry2 = ry * ry;
    const double q = (rx2 * ry2 - rx2 * p1.y * p1.y - ry2 * p1.x * p1.x) / (rx2 * p1.y * p1.y + ry2 * p1.x * p1.x);
    // Radii too small to span the two points make q negative, and the centre then falls on their
    // midpoint. From (0, 0) to (40, 0) with radii 10, q is -0.75, the centre is (20, 0) and the
    // ends lie at distance 2 in unit space, so the arc drawn has radius 20 and still meets both
    // ends.
    const double coefficient = q < 0.0 || std::isnan(q) ? 0.0 : std::sqrt(q);
    // Two ellipses pass through both points, and the flags choose which centre is used.
    const double sign = largeArc == sweep ? -1.0 : 1.0;
    const DPoint centreRotated{sign * coefficient * rx * p1.y / ry, -sign * coefficient * ry * p1.x / rx};
    // Back by +rotation, the inverse of the rotation by phi.
    const DPoint centreOffset = Rotate(centreRotated, cphi, -sphi);
    const DPoint centre{centreOffset.x + (start.x + end.x) / 2.0, centreOffset.y + (start.y + end.y) / 2.0};

    auto toUnit = [&](DPoint p) {
        const DPoint r = Rotate({p.x - centre.x, p.y - centre.y}, cphi, sphi);
        return DPoint{r.x / rx, r.y / ry};
    };
    auto fromUnit = [&](DPoint u) {
        const DPoint r = Rotate({u.x * rx, u.y * ry}, cphi, -sphi);
        return DPoint{r.x + centre.x, r.y + centre.y};
    };
    const DPoint u0 = toUnit(start), u1 = toUnit(end);
    // atan2 gives the signed angle of the shorter way round. The sweep flag fixes the direction,
    // so -90 degrees with sweep set becomes 270.
    double delta = std::atan2(u0.x * u1.y - u0.y * u1.x, u0.x * u1.x + u0.y * u1.y);
    if (delta < 0.0 && sweep)
        delta += 2.0 * kPi;
    else if (delta > 0.0 && !sweep)
        delta -= 2.0 * kPi;
    if (!std::isfinite(delta))
        return {};
    // The divisor is slightly more than a quarter turn, so an exact quarter gives n = 0 and one
    // segment, and a half turn gives n = 1 and two.
    const int n = int(std::fabs(delta) / 1.5708);
    const double step = delta / (n + 1);
    // The control distance shrinks in proportion to the step: about 0.55 for a quarter turn, 0.28
    // for an eighth. It is negative for a negative step, which points the tangents the other way.
    const double k = step * SVG::CircleArcFactor / (kPi / 2.0);
    const double cstep = std::cos(step), sstep = std::sin(step);

    std::vector<DPoint> points;
    points.reserve(std::size_t(3 * (n + 1)));
    DPoint a = u0;
    for (int i = 0; i <= n; ++i) {
        // The last segment takes u1 itself, so rounding from the repeated rotations does not reach
        // the end.
        const DPoint b = i == n ? u1 : Rotate(a, cstep, sstep);
        // The tangent at a is (-a.y, a.x). The first control point goes forward from a along it,
        // the second goes back from b.
        points.push_back(fromUnit({a.x - k * a.y, a.y + k * a.x}));
        points.push_back(fromUnit({b.x + k * b.y, b.y - k * b.x}));
        points.push_back(fromUnit(b));
        a = b;
    }
    // The unit circle's end maps back with rounding; the path goes on from
    // the end point exactly, so the last segment ends there too.
    points.back() = end;
    return points;
}

QVariant ParsePathData(SvgFileStruct& context, const QVariant& value, bool* stopped)
{
    CommandTypeId();
    if (stopped)
        *stopped = false;
    // What comes after an error is not read: the path is what came before.
    const auto stop = [&] {
        if (stopped)
            *stopped = true;
    };
    const std::unique_ptr<DataSource> source = OpenValueSource(context, value);
    PathReader reader(*source);
    QVariantList commands;
    DPoint current{0, 0}, control{0, 0}, subpathStart{0, 0};
    char previous = 0;

    while (!reader.Token().isEmpty()) {
        char letter = reader.TakeCommandLetter();
        if (!letter) {
            // Numbers without a letter repeat the last command. A close cannot be repeated: it
            // takes no arguments, so the loop would stay on the same token for ever.
            if (!previous || previous == 'Z' || previous == 'z') {
                stop();
                break;
            }
            letter = previous;
        }
        // Path data begin with a move.
        if (!previous && letter != 'M' && letter != 'm') {
            stop();
            break;
        }
        // Drawing on after a close starts a new subpath at the old start. "M0 0 L5 0 Z L9 9" gets
        // a move to (0, 0) between the close and the last line.
        if ((previous == 'Z' || previous == 'z') && letter != 'M' && letter != 'm') {
            commands.append(CommandVariant('M', {subpathStart}));
            current = control = subpathStart;
        }
        const bool relative = letter >= 'a';
        // Absolute commands add to (0, 0), so one addition serves both forms: "l5 5" at (10, 10)
        // gives (15, 15).
        const DPoint base = relative ? current : DPoint{0, 0};
        const char upper = char(relative ? letter - 32 : letter);
        int count = 0;
        switch (upper) {
        case 'M': case 'L': case 'T': count = 2; break;
        case 'H': case 'V': count = 1; break;
        case 'C': count = 6; break;
        case 'S': case 'Q': count = 4; break;
        case 'A': count = 7; break;
        default: count = 0; break;
        }
        double args[7] = {};
        bool flags[2] = {false, false};
        PathReader::Arg status = PathReader::Arg::Ok;
        // Arc arguments 3 and 4 are flags and go to their own array. The others keep their
        // positions, so the end point is in args[5] and args[6].
        for (int i = 0; i < count && status == PathReader::Arg::Ok; ++i) {
            if (upper == 'A' && (i == 3 || i == 4))
                status = reader.Flag(&flags[i - 3]);
            else
                status = reader.Number(&args[i]);
        }
        if (status != PathReader::Arg::Ok) {
            // An incomplete command or a token that is no number.
            stop();
            break;
        }
        auto at = [&](int i) { return DPoint{base.x + args[i], base.y + args[i + 1]}; };

        std::vector<SVG::Command> emitted;
        // The new state is worked out in copies, so that a dropped command leaves the pen where it
        // was.
        DPoint nextCurrent = current, nextControl = control, nextStart = subpathStart;
        switch (upper) {
        case 'M':
            nextCurrent = nextControl = nextStart = at(0);
            emitted.push_back(MakeCommand('M', {nextCurrent}));
            break;
        case 'L':
            // Setting the control point to the end point makes a following S or T reflect onto the
            // current point itself.
            nextCurrent = nextControl = at(0);
            emitted.push_back(MakeCommand('L', {nextCurrent}));
            break;
        case 'H':
            nextCurrent = nextControl = {base.x + args[0], current.y};
            emitted.push_back(MakeCommand('L', {nextCurrent}));
            break;
        case 'V':
            nextCurrent = nextControl = {current.x, base.y + args[0]};
            emitted.push_back(MakeCommand('L', {nextCurrent}));
            break;
        case 'C':
            nextControl = at(2);
            nextCurrent = at(4);
            emitted.push_back(MakeCommand('C', {at(0), nextControl, nextCurrent}));
            break;
        case 'S': {
            // The last control point mirrored through the current point: current (10, 10) and
            // control (8, 6) give (12, 14).
            const DPoint reflected{2 * current.x - control.x, 2 * current.y - control.y};
            nextControl = at(0);
            nextCurrent = at(2);
            emitted.push_back(MakeCommand('C', {reflected, nextControl, nextCurrent}));
            break;
        }
        case 'Q':
            nextControl = at(0);
            nextCurrent = at(2);
            emitted.push_back(MakeCommand('Q', {nextControl, nextCurrent}));
            break;
        case 'T':
            nextControl = {2 * current.x - control.x, 2 * current.y - control.y};
            nextCurrent = at(0);
            emitted.push_back(MakeCommand('Q', {nextControl, nextCurrent}));
            break;
        case 'A': {
            // Radii, rotation and flags are never relative.
            const DPoint end{base.x + args[5], base.y + args[6]};
            nextCurrent = nextControl = end;
            // An arc that ends where it starts emits nothing.
            if (end.x == current.x && end.y == current.y)
                break;
            // ArcToCubics divides by both radii, so a zero radius has to become a straight line
            // here.
            if (args[0] == 0.0 || args[1] == 0.0) {
                emitted.push_back(MakeCommand('L', {end}));
                break;
            }
            const std::vector<DPoint> points = ArcToCubics(current, end, flags[0], flags[1], args[2], args[0], args[1]);
            for (std::size_t i = 0; i + 2 < points.size(); i += 3)
                emitted.push_back(MakeCommand('C', {points[i], points[i + 1], points[i + 2]}));
            if (points.empty())
                nextCurrent = {NAN, NAN};
            break;
        }
        case 'Z':
            // The control point can stay as it is: the next command is a move, or gets one
            // inserted, and both set it.
            nextCurrent = subpathStart;
            emitted.push_back(MakeCommand('Z', {subpathStart}));
            break;
        }
        // A command whose points would not stay finite is dropped like an
        // incomplete one.
        bool finite = Finite(nextCurrent) && Finite(nextControl) && Finite(nextStart);
        for (const SVG::Command& command : emitted)
            for (const DPoint& p : command.points)
                finite = finite && Finite(p);
        if (!finite) {
            // The letter is remembered even for a dropped command, so that further numbers still
            // have one to repeat. After a move they are read as lines.
            previous = letter == 'M' ? 'L' : letter == 'm' ? 'l' : letter;
            continue;
        }
        for (SVG::Command& command : emitted)
            commands.append(QVariant::fromValue(std::move(command)));
        current = nextCurrent;
        control = nextControl;
        subpathStart = nextStart;
        previous = letter == 'M' ? 'L' : letter == 'm' ? 'l' : letter;
    }
    return commands;
}

} // namespace Ilvex::Document::FileFormat
