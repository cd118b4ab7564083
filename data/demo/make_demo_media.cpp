// Build-time generator of the demo album's photos and song (as WAV; the build
// encodes it to MP3 with the ffmpeg program). Everything is drawn or synthesized
// here, so the demo carries no third-party pictures or recordings.
//
// usage: lumivex_make_demo_media OUTDIR
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Draws a table of photos with QPainter and mixes a stereo song from sine waves, then writes both
// below OUTDIR. For each photo, WritePhoto calls a scene function that paints back to front, then
// encodes the image and, where asked, splices in an EXIF block. WriteSong adds notes to two float
// buffers through Render and turns the sum into 16-bit samples. Scenes share no state, and those
// that scatter things start their own generator from a fixed seed. Positions are fractions of the
// image size, so one scene works for landscape and portrait. The first failed write ends the
// program with status 1.
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- pictures

void Sky(QPainter& p, const QSize& s, QColor top, QColor bottom) {
    // Both ends have x 0, so the colour changes only from top to bottom. The fill covers the whole
    // image, so a scene must call this before it draws anything else.
    QLinearGradient g(0, 0, 0, s.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(QRect(QPoint(0, 0), s), g);
}

void Hills(QPainter& p, const QSize& s, double base, double amp, double waves, QColor c, double phase) {
    QPainterPath path;
    const double w = s.width(), h = s.height();
    path.moveTo(0, h);
    // The 201 points include both edges, so the last one lands exactly at x = w before the path
    // drops to the bottom corner.
    for (int i = 0; i <= 200; ++i) {
        const double x = w * i / 200.0;
        // y grows downwards, so subtracting raises the ridge. The second sine scales the height by
        // 0.2 to 1.0, which makes the crests uneven.
        const double y = h * base - h * amp * std::sin(waves * 2 * kPi * i / 200.0 + phase) *
                                        (0.6 + 0.4 * std::sin(3.1 * i / 200.0 + phase));
        path.lineTo(x, y);
    }
    path.lineTo(w, h);
    path.closeSubpath();
    p.fillPath(path, c);
}

// Paints a glow of radius 2.5 r and then a solid disc of radius r over its middle. The glow stop
// at 0.4 falls on the disc's edge, as 0.4 * 2.5 = 1, and from there the same colour fades to alpha
// 0.
void Sun(QPainter& p, QPointF c, double r, QColor core, QColor glow) {
    QRadialGradient g(c, r * 2.5);
    g.setColorAt(0, core);
    g.setColorAt(0.4, glow);
    g.setColorAt(1, QColor(glow.red(), glow.green(), glow.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r * 2.5, r * 2.5);
    p.setBrush(core);
    p.drawEllipse(c, r, r);
}

// Scatters n dots over the upper 70 percent of the image. Each star draws several numbers from the
// generator, so an extra draw in the loop would move all later stars.
void Stars(QPainter& p, const QSize& s, int n, quint32 seed) {
    QRandomGenerator rng(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        const double x = rng.bounded(s.width()), y = rng.bounded(s.height() * 0.7);
        // The random part grows with the width: at 1500 pixels the radius runs from 0.6 to 2.6.
        const double r = 0.6 + rng.bounded(2.0) * s.width() / 1500.0;
        p.setBrush(QColor(255, 255, 230, 120 + rng.bounded(135)));
        p.drawEllipse(QPointF(x, y), r, r);
    }
}

// Six petals 60 degrees apart. Their centres lie r from the middle and r from each other, so
// petals of radius 0.75 r overlap; the yellow centre goes on last to cover where they meet.
void Flower(QPainter& p, QPointF c, double r, QColor petal) {
    p.setPen(Qt::NoPen);
    p.setBrush(petal);
    for (int k = 0; k < 6; ++k) {
        const double a = k * kPi / 3;
        p.drawEllipse(QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a)), r * 0.75, r * 0.75);
    }
    p.setBrush(QColor(255, 210, 60));
    p.drawEllipse(c, r * 0.6, r * 0.6);
}

void SunsetScene(QPainter& p, const QSize& s) {
    Sky(p, s, QColor(40, 30, 110), QColor(255, 140, 70));
    Sun(p, QPointF(s.width() * 0.62, s.height() * 0.55), s.height() * 0.08, QColor(255, 240, 180),
        QColor(255, 170, 60, 200));
    // Each ridge is lower and darker than the one before and is painted over it, which gives
    // depth.
    Hills(p, s, 0.68, 0.08, 1.5, QColor(120, 50, 90), 0.3);
    Hills(p, s, 0.78, 0.06, 2.5, QColor(70, 30, 70), 1.1);
    Hills(p, s, 0.90, 0.04, 3.5, QColor(35, 15, 40), 2.0);
}

void OceanScene(QPainter& p, const QSize& s) {
    Sky(p, s, QColor(90, 170, 240), QColor(210, 240, 255));
    Sun(p, QPointF(s.width() * 0.2, s.height() * 0.2), s.height() * 0.06, QColor(255, 255, 220),
        QColor(255, 250, 200, 160));
    // Six bands of water from 50 to 95 percent of the height. Nearer bands are darker (230 down to
    // 105) and have more waves (6 up to 16), and the phase shift keeps their crests from lining
    // up.
    for (int k = 0; k < 6; ++k) {
        const QColor c = QColor::fromHsv(195 + k * 4, 200, 230 - k * 25);
        Hills(p, s, 0.5 + k * 0.09, 0.015, 6 + k * 2, c, k * 0.9);
    }
    // A little sail boat.
    const double bx = s.width() * 0.68, by = s.height() * 0.56, u = s.height() * 0.05;
    // Hull and sail are measured in u, a fraction of the height, in both directions, so the boat
    // keeps its shape in any format.
    QPainterPath hull;
    hull.moveTo(bx - 2 * u, by);
    hull.lineTo(bx + 2 * u, by);
    hull.lineTo(bx + 1.4 * u, by + 0.8 * u);
    hull.lineTo(bx - 1.4 * u, by + 0.8 * u);
    hull.closeSubpath();
    p.fillPath(hull, QColor(150, 60, 40));
    QPainterPath sail;
    sail.moveTo(bx, by - 0.1 * u);
    sail.lineTo(bx, by - 3.2 * u);
    sail.lineTo(bx + 1.8 * u, by - 0.1 * u);
    sail.closeSubpath();
    p.fillPath(sail, QColor(250, 250, 245));
}

void NightScene(QPainter& p, const QSize& s) {
    Sky(p, s, QColor(5, 10, 40), QColor(40, 60, 120));
    Stars(p, s, 400, 7);
    Sun(p, QPointF(s.width() * 0.75, s.height() * 0.22), s.height() * 0.07, QColor(245, 245, 220),
        QColor(180, 200, 255, 90));
    // City skyline.
    QRandomGenerator rng(11);
    // Buildings are set side by side from the left, each 4 to 10 percent of the width plus a small
    // gap. The last one may reach past the right edge, where the painter clips it.
    double x = 0;
    while (x < s.width()) {
        const double w = s.width() * (0.04 + rng.bounded(0.06));
        const double h = s.height() * (0.15 + rng.bounded(0.35));
        const QRectF r(x, s.height() - h, w, h);
        p.fillRect(r, QColor(20, 22, 35));
        // Windows are as wide as the gaps between them. A building 80 wide gets 10-pixel windows
        // at offsets 10, 30 and 50. The minimum of 2 keeps them visible on small images.
        const double win = std::max(2.0, w / 8);
        for (double wy = r.top() + win; wy < r.bottom() - win; wy += win * 2)
            for (double wx = r.left() + win; wx < r.right() - win; wx += win * 2)
                if (rng.bounded(3) == 0)
                    p.fillRect(QRectF(wx, wy, win, win), QColor(255, 220, 120));
        x += w + s.width() * 0.005;
    }
}

void MeadowScene(QPainter& p, const QSize& s) {
    Sky(p, s, QColor(120, 200, 255), QColor(230, 250, 255));
    Hills(p, s, 0.55, 0.05, 1.2, QColor(120, 190, 90), 0.5);
    Hills(p, s, 0.65, 0.04, 2.0, QColor(80, 160, 70), 1.5);
    QRandomGenerator rng(3);
    const QColor petals[] = {QColor(240, 80, 120), QColor(250, 250, 250), QColor(170, 90, 220),
                             QColor(255, 150, 40)};
    for (int i = 0; i < 160; ++i) {
        const double y = s.height() * (0.62 + rng.bounded(0.36));
        // Flowers lower in the picture are nearer and so larger: at a height of 1200 the radius
        // grows from about 7.6 at the top of the meadow to 15.4 at the bottom.
        const double r = s.height() * 0.006 * (1 + 3 * (y / s.height() - 0.6));
        Flower(p, QPointF(rng.bounded(s.width()), y), r, petals[rng.bounded(4)]);
    }
}

void GeometryScene(QPainter& p, const QSize& s) {
    Sky(p, s, QColor(255, 250, 235), QColor(250, 230, 210));
    QRandomGenerator rng(5);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        // Alpha 190 lets shapes underneath show through where they overlap.
        QColor c = QColor::fromHsv(rng.bounded(360), 170 + rng.bounded(80), 200 + rng.bounded(55), 190);
        p.setBrush(c);
        const double cx = rng.bounded(s.width()), cy = rng.bounded(s.height());
        const double r = std::min(s.width(), s.height()) * (0.03 + rng.bounded(0.12));
        switch (i % 3) {
        case 0:
            p.drawEllipse(QPointF(cx, cy), r, r);
            break;
        case 1:
            p.drawRect(QRectF(cx - r, cy - r, 2 * r, 2 * r));
            break;
        default: {
            QPolygonF t;
            // Corners 120 degrees apart; adding i as radians turns each triangle differently.
            for (int k = 0; k < 3; ++k)
                t << QPointF(cx + r * std::cos(k * 2 * kPi / 3 + i), cy + r * std::sin(k * 2 * kPi / 3 + i));
            p.drawPolygon(t);
        }
        }
    }
}

void RainbowScene(QPainter& p, const QSize& s) {
    Sky(p, s, QColor(110, 150, 200), QColor(220, 230, 240));
    const QPointF c(s.width() * 0.5, s.height() * 0.95);
    const double r0 = std::min(s.width(), s.height()) * 0.75;
    for (int k = 0; k < 7; ++k) {
        // The pen is as wide as the step between radii, so the seven bands touch without gaps. Hue
        // runs from 0 on the outside to 270 on the inside.
        p.setPen(QPen(QColor::fromHsv(k * 45, 200, 250, 200), r0 * 0.05));
        p.setBrush(Qt::NoBrush);
        const double r = r0 - k * r0 * 0.05;
        // drawArc counts in sixteenths of a degree, so this is the upper half circle. Its feet
        // stand at 95 percent of the height, behind the hill painted next.
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 0, 180 * 16);
    }
    Hills(p, s, 0.85, 0.04, 2.0, QColor(60, 140, 70), 0.2);
}

void ForestScene(QPainter& p, const QSize& s) {
    Sky(p, s, QColor(200, 230, 220), QColor(240, 245, 220));
    QRandomGenerator rng(9);
    // Rows of trees from back to front, standing at 70, 82 and 94 percent of the height and
    // getting darker. The ground strip painted at the end starts where the front row stands.
    for (int layer = 0; layer < 3; ++layer) {
        const QColor c = QColor::fromHsv(140, 120 + layer * 40, 150 - layer * 40);
        for (int i = 0; i < 14; ++i) {
            const double x = rng.bounded(s.width());
            const double base = s.height() * (0.7 + layer * 0.12);
            const double h = s.height() * (0.25 + rng.bounded(0.2));
            const double w = h * 0.35;
            QPolygonF tree;
            tree << QPointF(x, base - h) << QPointF(x + w, base) << QPointF(x - w, base);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPolygon(tree);
        }
    }
    p.fillRect(QRectF(0, s.height() * 0.94, s.width(), s.height() * 0.06), QColor(60, 90, 50));
}

void AuroraScene(QPainter& p, const QSize& s) {
    Sky(p, s, QColor(0, 5, 25), QColor(10, 30, 60));
    Stars(p, s, 250, 13);
    for (int band = 0; band < 4; ++band) {
        QPainterPath path;
        const double y0 = s.height() * (0.25 + band * 0.08);
        path.moveTo(0, y0);
        for (int i = 0; i <= 100; ++i)
            path.lineTo(s.width() * i / 100.0, y0 + s.height() * 0.06 * std::sin(i * 0.12 + band));
        QPen pen(QColor::fromHsv(120 + band * 25, 200, 255, 90), s.height() * 0.05);
        p.setPen(pen);
        // drawPath also fills with the current brush, and Stars has left one set. Without this the
        // area under each curve would be filled.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    Hills(p, s, 0.85, 0.06, 1.7, QColor(10, 15, 20), 0.4);
}

void BalloonScene(QPainter& p, const QSize& s) {
    Sky(p, s, QColor(255, 200, 150), QColor(150, 200, 255));
    QRandomGenerator rng(21);
    for (int i = 0; i < 5; ++i) {
        const double r = s.width() * (0.05 + rng.bounded(0.07));
        const QPointF c(s.width() * (0.15 + 0.18 * i), s.height() * (0.25 + rng.bounded(0.4)));
        // The gradient's centre sits up and to the left of the balloon's, which puts the highlight
        // there.
        QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.3);
        const QColor base = QColor::fromHsv(i * 70, 220, 240);
        g.setColorAt(0, base.lighter(150));
        g.setColorAt(1, base.darker(130));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, r, r * 1.2);
        p.fillRect(QRectF(c.x() - r * 0.2, c.y() + r * 1.45, r * 0.4, r * 0.3), QColor(120, 80, 40));
        p.setPen(QPen(QColor(90, 70, 50), std::max(1.0, r / 40)));
        // The ropes start on the envelope's outline (at 0.5 r sideways it is about 1.04 r down)
        // and end at the basket's top corners.
        p.drawLine(c + QPointF(-r * 0.5, r * 1.05), c + QPointF(-r * 0.2, r * 1.45));
        p.drawLine(c + QPointF(r * 0.5, r * 1.05), c + QPointF(r * 0.2, r * 1.45));
    }
}

void SnowScene(QPainter& p, const QSize& s) {
    Sky(p, s, QColor(150, 180, 230), QColor(235, 240, 250));
    QPainterPath m;
    m.moveTo(0, s.height() * 0.8);
    m.lineTo(s.width() * 0.35, s.height() * 0.25);
    m.lineTo(s.width() * 0.55, s.height() * 0.55);
    m.lineTo(s.width() * 0.72, s.height() * 0.35);
    m.lineTo(s.width(), s.height() * 0.8);
    m.closeSubpath();
    p.fillPath(m, QColor(110, 120, 150));
    QPainterPath cap;
    // Shares its tip with the left peak and is slightly wider than the rock at its lower edge,
    // 0.27 to 0.43 against about 0.29 to 0.42, so no rock shows beside the snow.
    cap.moveTo(s.width() * 0.27, s.height() * 0.35);
    cap.lineTo(s.width() * 0.35, s.height() * 0.25);
    cap.lineTo(s.width() * 0.43, s.height() * 0.35);
    cap.closeSubpath();
    p.fillPath(cap, Qt::white);
    p.fillRect(QRectF(0, s.height() * 0.8, s.width(), s.height() * 0.2), QColor(245, 248, 255));
    QRandomGenerator rng(17);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    for (int i = 0; i < 300; ++i) {
        const double r = s.width() * 0.002 * (1 + rng.bounded(2.0));
        p.drawEllipse(QPointF(rng.bounded(s.width()), rng.bounded(s.height())), r, r);
    }
}

void BeachScene(QPainter& p, const QSize& s) {
    Sky(p, s, QColor(60, 160, 230), QColor(180, 225, 250));
    p.fillRect(QRectF(0, s.height() * 0.5, s.width(), s.height() * 0.2), QColor(30, 140, 180));
    p.fillRect(QRectF(0, s.height() * 0.7, s.width(), s.height() * 0.3), QColor(240, 215, 160));
    // Palm tree.
    const QPointF base(s.width() * 0.3, s.height() * 0.85);
    const QPointF top(s.width() * 0.38, s.height() * 0.3);
    p.setPen(QPen(QColor(120, 80, 40), s.width() * 0.03, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(base, top);
    p.setPen(QPen(QColor(40, 140, 60), s.width() * 0.02, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 6; ++k) {
        // Angles from -180 to 0 degrees in steps of 36 point sideways and up, as y grows
        // downwards. The constant 5 percent of the height added below lowers every tip, so the
        // outer fronds droop.
        const double a = -kPi + k * kPi / 5;
        p.drawLine(top, top + QPointF(std::cos(a) * s.width() * 0.18,
                                      std::sin(a) * s.height() * 0.1 + s.height() * 0.05));
    }
}

using Scene = void (*)(QPainter&, const QSize&);

// One row of the table in main. Width and height are the size stored in the file; for orientation
// 6 the scene sees them swapped.
struct DemoPhoto {
    const char* name;
    int width, height;
    Scene scene;
    int exifOrientation; // 0 = no EXIF block
};

// Inserts a minimal EXIF block (one Orientation tag) after the JPEG's SOI marker.
QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray tiff;
    // The explicit lengths are needed because the strings contain zero bytes, at which a plain
    // append would stop. "MM" makes every number that follows big-endian.
    tiff.append("MM\0\x2a", 4);                                     // big-endian TIFF header
    tiff.append("\0\0\0\x08", 4);                                   // first IFD at offset 8
    tiff.append("\0\x01", 2);                                       // one entry
    tiff.append("\x01\x12\0\x03\0\0\0\x01", 8);                     // Orientation, SHORT, count 1
    // A SHORT sits at the front of its four-byte field, so orientation 6 is stored as 00 06 00 00.
    tiff.append(char(0)).append(char(orientation)).append(2, '\0'); // value, padded
    tiff.append(4, '\0');                                           // no next IFD
    QByteArray app1("Exif\0\0", 6);
    app1 += tiff;
    // A JPEG segment's length counts its own two bytes but not the marker. The TIFF part is 26
    // bytes and the prefix 6, so len is 34, written as 00 22 in hex.
    const int len = app1.size() + 2;
    QByteArray seg;
    seg.append(char(0xFF)).append(char(0xE1)).append(char(len >> 8)).append(char(len & 0xFF));
    seg += app1;
    // The first two bytes are the SOI marker, so the new segment goes in front of whatever the
    // encoder wrote after it.
    return jpeg.left(2) + seg + jpeg.mid(2);
}

bool WritePhoto(const QString& dir, const DemoPhoto& photo) {
    // A rotated photo is drawn upright and stored turned back, as a camera held sideways does.
    const bool sideways = photo.exifOrientation == 6;
    // The 2048x1536 rainbow is drawn on a 1536x2048 canvas and gets its stored size back from the
    // turn below.
    QImage img(sideways ? photo.height : photo.width, sideways ? photo.width : photo.height,
               QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        // The block ends the painter before the image is turned or saved.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        photo.scene(p, img.size());
    }
    // A quarter turn anticlockwise; a viewer that honours orientation 6 turns it clockwise again
    // and shows it upright.
    if (sideways)
        img = img.transformed(QTransform().rotate(-90));
    const QString path = dir + QLatin1Char('/') + QLatin1String(photo.name);
    // PNG files return here, so exifOrientation has no effect on them.
    if (path.endsWith(QLatin1String(".png")))
        return img.save(path, "PNG");
    // The JPEG is encoded in memory, because the EXIF block has to be inserted before the bytes
    // reach the file.
    QByteArray bytes;
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, "JPG", 85))
            return false;
    }
    if (photo.exifOrientation)
        bytes = WithExifOrientation(bytes, photo.exifOrientation);
    QFile f(path);
    // A short write counts as a failure too.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// ---------------------------------------------------------------- song

// A gentle 120 bpm tune in C major over C - G - Am - F, 28 bars (56 s: the five sample templates
// of the demo album last as long).
constexpr int kRate = 44100;
// Seconds per beat at 120 bpm; a bar of four beats lasts 2 s.
constexpr double kBeat = 0.5;

double Midi(int note) {
    // Note 69 is 440 Hz, and 12 steps double the frequency, so 81 is 880 Hz and 72 about 523 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// One note for Render. Times are in seconds, and release comes on top of length, so the note
// sounds for length + release.
struct Voice {
    double start, length, freq, gain;
    double attack, release;
    int harmonics;
};

void Render(std::vector<float>& left, std::vector<float>& right, const Voice& v, double pan) {
    const int s0 = int(v.start * kRate);
    const int n = int((v.length + v.release) * kRate);
    // A note that runs past the end of the buffer is cut off there.
    for (int i = 0; i < n && s0 + i < int(left.size()); ++i) {
        const double t = double(i) / kRate;
        // Rises in a straight line to 1 during the attack, then decays to about 11 percent after
        // another second. Past length, a ramp down to 0 ends the note without a click.
        double env = t < v.attack ? t / v.attack : std::exp(-(t - v.attack) * 2.2);
        if (t > v.length)
            env *= std::max(0.0, 1.0 - (t - v.length) / v.release);
        double x = 0;
        // Overtones get weaker with the square of their number (1, 1/4, 1/9), which keeps the tone
        // soft.
        for (int h = 1; h <= v.harmonics; ++h)
            x += std::sin(2 * kPi * v.freq * h * t) / (h * h);
        x *= env * v.gain;
        // Added, not assigned, because notes overlap. pan runs from 0 for left to 1 for right: 0.3
        // puts 70 percent on the left.
        left[s0 + i] += float(x * (1 - pan));
        right[s0 + i] += float(x * pan);
    }
}

bool WriteSong(const QString& path) {
    const int bars = 28;
    const double seconds = bars * 4 * kBeat;
    // One second longer than the song, as room for the last notes to fade; only the first 56 s are
    // written to the file.
    std::vector<float> left(size_t(seconds * kRate) + kRate, 0.f), right(left.size(), 0.f);

    const int chords[4][3] = {{48, 52, 55}, {43, 47, 50}, {45, 48, 52}, {41, 45, 48}}; // C G Am F
    // Melody per chord: 8 eighth-note steps, -1 = rest, as scale notes above C5.
    const int phrases[4][8] = {{72, 76, 79, 76, 74, 72, -1, 67},
                               {71, 74, 79, 77, 76, 74, -1, 74},
                               {72, 76, 81, 79, 76, 72, -1, 71},
                               {69, 72, 77, 76, 74, 72, 74, -1}};
    const int variation[4][8] = {{79, 77, 76, 74, 76, 79, 84, -1},
                                 {79, 77, 74, 71, 74, 79, -1, 77},
                                 {76, 72, 69, 72, 76, 81, 79, -1},
                                 {77, 76, 74, 72, 69, 72, -1, -1}};
    for (int bar = 0; bar < bars; ++bar) {
        const int c = bar % 4;
        const double t0 = bar * 4 * kBeat;
        const bool last = bar == bars - 1;
        // Pad chord and bass.
        for (int k = 0; k < 3; ++k)
            Render(left, right, {t0, last ? 3.5 : 4 * kBeat, Midi(chords[c][k] + 12), 0.05, 0.05, 0.4, 3},
                   0.3 + 0.2 * k);
        // The bass plays the chord's root an octave down for two beats, then the fifth above that:
        // for C, 48 gives 36 and then 43.
        Render(left, right, {t0, 2 * kBeat, Midi(chords[c][0] - 12), 0.16, 0.01, 0.2, 4}, 0.5);
        Render(left, right, {t0 + 2 * kBeat, 2 * kBeat, Midi(chords[c][0] - 5), 0.12, 0.01, 0.2, 4}, 0.5);
        // The closing bar holds one long note in place of the melody steps.
        if (last) {
            Render(left, right, {t0, 3.0, Midi(72), 0.16, 0.01, 1.0, 5}, 0.55);
            break;
        }
        // Intro (2 bars) is chords only; then melody, alternating phrase and variation.
        if (bar < 2)
            continue;
        // Eight bars of phrases take turns with eight of variation: bars 2 to 9 use phrases, 10 to
        // 17 variation, 18 to 25 phrases again. The row follows the chord, so the melody enters on
        // row 2.
        const auto& notes = ((bar - 2) / 8) % 2 ? variation[c] : phrases[c];
        for (int k = 0; k < 8; ++k) {
            if (notes[k] < 0)
                continue;
            // Steps are 0.25 s apart. Each note is held for 90 percent of that, and its release
            // runs slightly into the next one.
            Render(left, right, {t0 + k * kBeat / 2, kBeat / 2 * 0.9, Midi(notes[k]), 0.17, 0.01, 0.12, 5},
                   0.6);
        }
    }

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // 56 s are 2469600 frames of 4 bytes, two channels of 16 bits each.
    const quint32 frames = quint32(seconds * kRate);
    const quint32 dataBytes = frames * 4;
    // Copies the value as it lies in memory. WAV fields are little-endian, so this relies on a
    // little-endian machine.
    auto u32 = [&](quint32 v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of header remain, then the
    // samples.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    // The format block is 16 bytes: PCM, two channels, sample rate, bytes per second, bytes per
    // frame, bits per sample.
    u32(16);
    u16(1);
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    std::vector<qint16> pcm(size_t(frames) * 2);
    for (quint32 i = 0; i < frames; ++i) {
        // Stays 1 until the last half second, then falls in a straight line: 11025 frames before
        // the end it is 0.5.
        const double fade = std::min(1.0, (frames - i) / (0.5 * kRate));
        // The mix is raised by 2.4 and clamped before scaling. Without the clamp a loud spot could
        // leave the 16-bit range; 30000 stays below its limit of 32767.
        pcm[2 * i] = qint16(std::clamp(left[i] * fade * 2.4, -1.0, 1.0) * 30000);
        pcm[2 * i + 1] = qint16(std::clamp(right[i] * fade * 2.4, -1.0, 1.0) * 30000);
    }
    return f.write(reinterpret_cast<const char*>(pcm.data()), qint64(pcm.size() * 2)) ==
           qint64(pcm.size() * 2);
}

} // namespace

int main(int argc, char** argv) {
    // Created before argc is checked, because Qt removes the options it handles itself from argc
    // and argv.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Creates OUTDIR as well when it is missing, so the song can be written there later.
    QDir().mkpath(out + QStringLiteral("/photos"));
    // The size in each file name repeats the two numbers beside it, so change them together.
    const DemoPhoto photos[] = {
        {"01_sunset_4000x3000.jpg", 4000, 3000, SunsetScene, 0},
        {"02_ocean_1920x1080.jpg", 1920, 1080, OceanScene, 0},
        {"03_city_night_1080x1920.jpg", 1080, 1920, NightScene, 0},
        {"04_meadow_1600x1200.jpg", 1600, 1200, MeadowScene, 0},
        {"05_shapes_800x800.jpg", 800, 800, GeometryScene, 0},
        {"06_rainbow_2048x1536_exif_rotated.jpg", 2048, 1536, RainbowScene, 6},
        {"07_forest_1200x1600.jpg", 1200, 1600, ForestScene, 0},
        {"08_aurora_2560x1440.jpg", 2560, 1440, AuroraScene, 0},
        {"09_balloons_1024x768.png", 1024, 768, BalloonScene, 0},
        {"10_snow_480x640.jpg", 480, 640, SnowScene, 0},
        {"11_beach_640x480.jpg", 640, 480, BeachScene, 0},
        {"12_sunset_tall_900x1600.jpg", 900, 1600, SunsetScene, 0},
    };
    // Files written before a failure stay in place.
    for (const DemoPhoto& photo : photos) {
        if (!WritePhoto(out + QStringLiteral("/photos"), photo)) {
            std::fprintf(stderr, "cannot write %s\n", photo.name);
            return 1;
        }
    }
    if (!WriteSong(out + QStringLiteral("/song.wav"))) {
        std::fprintf(stderr, "cannot write song.wav\n");
        return 1;
    }
    return 0;
}
