#!/usr/bin/env python3
"""Writes the template gallery's sources into data/templates/<name>/ (template.json, movie.json and
background pictures painted by the ffmpeg program's filters; no outside artwork). The build packs
every folder there with lumivex-pack (data/templates.cmake), preview clip included.

Every template opens from black and closes to black over DIP frames, with its photos moving in
after the opening and out before the close, so consecutive templates join (and a template loops)
without a jump. Motion is eased: entries decelerate, exits accelerate, drifts ease in and out.

Slot sizes follow docs/template_format.md: jpg slots of 400 x 300 (4:3), 255 x 340 (3:4) or
420 x 315 (full frame) keep the whole photo, and no photo is drawn larger (at 720 x 576) than the
picture the fitting writes for it. tests/templates/gallery_test.cpp checks both.

Run from anywhere: python3 data/templates/make_gallery.py [--movies-only]
"""
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_templates import (HERE, Movie, ellipse, fill, group, manifest, rect, static,  # noqa: E402
                            transform, write_source)

DIP = 10  # frames from black at the start and to black at the end
FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"

# Slot sizes in the crop view (see docs/template_format.md) and the largest size each may be
# drawn at in a 720 x 576 frame (the picture the fitting writes for a photo of the slot's shape).
LAND, LAND_MAX = (400, 300), 662
PORT, PORT_MAX = (255, 340), 406
FULL, FULL_MAX = (420, 315), 695

# ---------------------------------------------------------------- motion

EASE = {
    "io": ((0.42, 0.0), (0.58, 1.0)),   # ease in and out
    "out": ((0.16, 0.7), (0.3, 1.0)),   # decelerate: entries
    "in": ((0.7, 0.0), (0.84, 0.3)),    # accelerate: exits
    "soft": ((0.3, 0.0), (0.7, 1.0)),   # slow drifts
}


def keys(*points):
    """points: (frame, value[, ease]) with the ease of the segment that starts at that point."""
    out = []
    for i, p in enumerate(points):
        t, v = p[0], p[1]
        k = {"t": t, "s": v if isinstance(v, list) else [v]}
        if i + 1 < len(points):
            (ox, oy), (ix, iy) = EASE[p[2] if len(p) > 2 else "io"]
            k["o"] = {"x": [ox], "y": [oy]}
            k["i"] = {"x": [ix], "y": [iy]}
        out.append(k)
    return {"a": 1, "k": out}


def xy(x, y):
    return [x, y, 0]


def sc(s):
    return [s, s, 100]


def fade_keys(ip, op, fin=14, fout=14, peak=100):
    """Opacity fades eased at both ends: a fade that starts or ends at speed shows as a pop."""
    pts = [(ip, 0, "io"), (ip + fin, peak)]
    if fout:
        pts[-1] = (ip + fin, peak, "io")
        pts += [(op - fout, peak, "io"), (op, 0)]
    return keys(*pts)


def dip(m):
    """A black cover over everything: from black at the start, to black at the end."""
    last = m.frames - 1  # the last frame shown is black too: no jump when the next one starts
    # Eased in and out at both ends: the fade leaves black and arrives at black at rest. A
    # decelerating fade would show 38 % of the picture one frame after the black.
    ks = transform(o=keys((0, 100, "io"), (DIP, 0, "io"), (last - DIP, 0, "io"), (last, 100)))
    m.layer(4, ks, 0, m.frames, shapes=[group([rect(m.w + 8, m.h + 8, (m.w / 2, m.h / 2)), fill((0, 0, 0))])])


def backdrop(m, ident, file, zoom=(100, 104), drift=(0, 0)):
    m.image_asset(ident, file, m.w, m.h)
    cx, cy = m.w / 2, m.h / 2
    ks = transform(a=static(xy(cx, cy)),
                   p=keys((0, xy(cx, cy), "soft"), (m.frames, xy(cx + drift[0], cy + drift[1]))),
                   s=keys((0, sc(zoom[0]), "soft"), (m.frames, sc(zoom[1]))))
    m.layer(2, ks, 0, m.frames, refId=ident)


def photo(m, ident, file, size, pos, scale, rot, ip, op, opacity=None, border=0, shadow=True,
          mount=(0.99, 0.98, 0.95), radius=2, parent=None):
    """A photo drawn at `size` (the asset's w, h), centred on a null whose position, scale and
    rotation are the keyframe lists `pos`, `scale`, `rot` ((frame, value, ease) tuples); with a
    mount of `border` pixels and a soft shadow."""
    w, h = size
    m.image_asset(ident, file, w, h)
    null = m.layer(3, transform(p=keys(*[(t, xy(*v), *e) for t, v, *e in pos]),
                                s=keys(*[(t, sc(v), *e) for t, v, *e in scale]),
                                r=keys(*[(t, v, *e) for t, v, *e in rot]), o=static(0)),
                   ip, op, parent=parent)
    o = opacity if opacity is not None else static(100)
    if border:
        if shadow:
            m.layer(4, transform(o=o), ip, op, parent=null,
                    shapes=[group([rect(w + border * 2 + 2, h + border * 2 + 2, (4, 6), radius + 2),
                                   fill((0, 0, 0), 30)])])
        m.layer(4, transform(o=o), ip, op, parent=null,
                shapes=[group([rect(w + border * 2, h + border * 2, (0, 0), radius), fill(mount)])])
    m.layer(2, transform(a=static(xy(w / 2, h / 2)), o=o), ip, op, parent=null, refId=ident)
    return null


def shape(m, items, ks, ip=0, op=None, parent=None):
    return m.layer(4, ks, ip, m.frames if op is None else op, parent=parent, shapes=[group(items)])


def floaters(m, count, colours, size, seed, upward=True, opacity=50, round_=True):
    """Soft dots, bubbles or balloons drifting across the whole stage, eased at no point (steady)."""
    rnd = random.Random(seed)
    for _ in range(count):
        x0 = rnd.uniform(0, m.w)
        r = rnd.uniform(*size)
        span = m.frames * rnd.uniform(0.8, 1.3)
        start = rnd.uniform(-span * 0.6, m.frames * 0.2)
        y_from, y_to = (m.h + r * 2, -r * 2) if upward else (-r * 2, m.h + r * 2)
        sway = rnd.uniform(-m.w * 0.08, m.w * 0.08)
        item = ellipse(r * 2, r * 2) if round_ else rect(r * 2, r * 1.2, (0, 0), 1)
        ks = transform(p=keys((int(start), xy(x0, y_from), "soft"), (int(start + span), xy(x0 + sway, y_to))),
                       o=static(opacity),
                       r=keys((int(start), 0, "soft"), (int(start + span), rnd.uniform(-90, 90))))
        shape(m, [item, fill(rnd.choice(colours))], ks)


# ---------------------------------------------------------------- pictures (ffmpeg filters)

def paint(folder, name, w, h, c0, c1, extra=(), text=None, vertical=True, quality=4):
    """A gradient from c0 to c1 (hex RGB), optional geq/drawtext filters, light grain, vignette."""
    x1, y1 = (0, h) if vertical else (w, h)
    # Fixed seeds: the same picture on every run, so the committed one can be checked against it.
    chain = (f"gradients=s={w}x{h}:c0=0x{c0}:c1=0x{c1}:x0=0:y0=0:x1={x1}:y1={y1}:nb_colors=2:d=1"
             f":speed=0.00001:seed=1,format=rgb24")
    if extra:  # geq expressions "r=...:g=...:b=...", kept within 0..255 (geq does not clip)
        chain += ",geq=" + ":".join("%s='clip(%s,0,255)'" % (c, e) for c, e in extra)
    if text:
        for t, size, colour, y in text:
            chain += (f",drawtext=fontfile={FONT}:text='{t}':fontsize={size}:fontcolor={colour}"
                      f":x=(w-tw)/2:y={y}:shadowcolor=black@0.35:shadowx=2:shadowy=2")
    chain += ",noise=alls=2:allf=u:all_seed=1,vignette=PI/5"
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", chain, "-frames:v", "1",
                    "-q:v", str(quality), os.path.join(folder, name)], check=True)


def background(folder, m, pictures, c0, c1, zoom, drift=(0, 0), **paint_kw):
    """The stage-sized bg1.jpg, painted when pictures are drawn, behind everything with its slow zoom."""
    if pictures:
        paint(folder, "bg1.jpg", m.w, m.h, c0, c1, **paint_kw)
    backdrop(m, "bg1", "bg1.dll", zoom=zoom, drift=drift)


def slot_photo(m, i, size, **kw):
    """photo() for slot i + 1: asset p<i+1> showing zp<i+1>.jpg."""
    photo(m, "p%d" % (i + 1), "zp%d.jpg" % (i + 1), size, **kw)


def finish(folder, m, name, slots):
    """The black dip over the movie, then the source folder with its one background."""
    dip(m)
    write_source(folder, manifest(name, m, [("bg1", "jpg", "bg1.jpg")], slots), m)


def source(name, w, h, frames):
    folder = os.path.join(HERE, name)
    os.makedirs(folder, exist_ok=True)
    return folder, Movie(name, w, h, frames)


def jpg_slot(i, size):
    return ("zp%d.jpg" % i, "jpg", size[0], size[1])


# ---------------------------------------------------------------- the gallery

def opening(pictures):
    """One large photo under a title: the album's first template."""
    folder, m = source("Opening", 720, 576, 300)
    background(folder, m, pictures, "1b2a4a", "4a2f5c", zoom=(100, 103), extra=[("r", "r(X,Y)+40*exp(-((X-360)^2+(Y-300)^2)/60000)"), ("g", "g(X,Y)+30*exp(-((X-360)^2+(Y-300)^2)/60000)"), ("b", "b(X,Y)+30*exp(-((X-360)^2+(Y-300)^2)/60000)")], text=[("我 们 的 时 光", 40, "0xfff4dc", 26)])
    floaters(m, 14, [(1, 0.95, 0.8), (1, 0.85, 0.9)], (2, 5), seed=11, opacity=55)
    size = (560, 420)  # drawn up to 588 wide: the full-frame slot's picture has 695
    f = m.frames
    photo(m, "p1", "zp1.jpg", size,
          pos=[(DIP, (360, 330), "out"), (60, (360, 318), "soft"), (f - 50, (360, 312), "in"), (f - DIP, (360, 300))],
          scale=[(DIP, 80, "out"), (60, 97, "soft"), (f - 50, 102, "in"), (f - DIP, 105)],
          rot=[(DIP, -3, "out"), (60, 0), (f - DIP, 0)],
          ip=0, op=f, opacity=fade_keys(DIP, f - DIP, 36, 30), border=10)
    finish(folder, m, "Opening", [jpg_slot(1, FULL)])


def zoom_pair(pictures, name, stage, colours, size, first, second):
    """Two full-frame photos, each with a slow zoom and pan (`first`, `second`: where each
    starts and ends), crossfading into each other."""
    folder, m = source(name, stage[0], stage[1], 400)
    background(folder, m, pictures, colours[0], colours[1], zoom=(100, 100))
    f = m.frames
    photo(m, "p1", "zp1.jpg", size,
          pos=[(0, first[0], "soft"), (230, first[1])],
          scale=[(0, 100, "soft"), (230, 108)], rot=[(0, 0), (230, 0)],
          ip=0, op=230, opacity=keys((0, 100), (200, 100, "io"), (230, 0)))
    photo(m, "p2", "zp2.jpg", size,
          pos=[(180, second[0], "soft"), (f, second[1])],
          scale=[(180, 108, "soft"), (f, 100)], rot=[(180, 0), (f, 0)],
          ip=180, op=f, opacity=keys((180, 0, "io"), (210, 100), (f, 100)))
    finish(folder, m, name, [jpg_slot(1, FULL), jpg_slot(2, FULL)])


def slow_zoom(pictures):
    """Two full-frame photos, each with a slow zoom and pan, crossfading into each other. Up to
    108 %: 691 wide, within the 695 of a full-frame slot's picture."""
    zoom_pair(pictures, "SlowZoom", (720, 576), ("101010", "202428"), (640, 480),
              ((372, 296), (348, 282)), ((350, 280), (372, 294)))


def side_by_side(pictures):
    """VCD size: two photos side by side, sliding in from both sides and out again."""
    folder, m = source("SideBySide", 352, 288, 300)
    background(folder, m, pictures, "f3e7d3", "d9c2a5", zoom=(100, 105), drift=(-6, 0), quality=3)
    floaters(m, 8, [(1, 1, 1)], (2, 4), seed=3, opacity=60)
    size = (150, 112)  # at DVD size 2.05 x 1.05 x 150 = 322 wide
    f = m.frames
    for i, (x, sx, rot) in enumerate([(95, -120, -3), (257, 472, 3)]):
        slot_photo(m, i, size,
              pos=[(DIP + 4 * i, (sx, 150), "out"), (DIP + 40 + 4 * i, (x, 144), "soft"),
                   (f - 50, (x, 140), "in"), (f - DIP - 4 * i, (sx, 130))],
              scale=[(DIP, 92, "out"), (DIP + 44, 100, "soft"), (f - 50, 105), (f - DIP, 105)],
              rot=[(DIP, rot * 3, "out"), (DIP + 44, rot, "soft"), (f - DIP, -rot * 2)],
              ip=0, op=f, border=6)
    finish(folder, m, "SideBySide", [jpg_slot(1, LAND), jpg_slot(2, LAND)])


def triptych(pictures):
    """Three portrait photos side by side, rising in one after the other and sinking away."""
    folder, m = source("Triptych", 720, 576, 350)
    background(folder, m, pictures, "e9eef2", "b9c6d2", zoom=(102, 100), extra=[("r", "r(X,Y)-10*sin(X/90)"), ("g", "g(X,Y)-6*sin(X/90)"), ("b", "b(X,Y)")])
    size = (200, 267)
    f = m.frames
    for i, x in enumerate([140, 360, 580]):
        d = 14 * i
        slot_photo(m, i, size,
              pos=[(DIP + d, (x, 700), "out"), (DIP + 50 + d, (x, 292), "soft"), (f - 60 + d // 2, (x, 284), "in"),
                   (f - DIP - 20 + d // 2, (x, -200))],
              scale=[(DIP, 100), (f, 104)], rot=[(DIP + d, 6 - 6 * i, "out"), (DIP + 50 + d, 0), (f, 0)],
              ip=0, op=f, border=9)
    finish(folder, m, "Triptych", [jpg_slot(i, PORT) for i in (1, 2, 3)])


def print_stack(pictures):
    """Framed prints dropped one by one onto a wooden table, turned a little, then swept away."""
    folder, m = source("PrintStack", 720, 576, 400)
    background(folder, m, pictures, "6b4a2e", "4a3020", zoom=(100, 106), drift=(10, 4), extra=[("r", "r(X,Y)+18*sin(Y/9+3*sin(X/140))"), ("g", "g(X,Y)+12*sin(Y/9+3*sin(X/140))"), ("b", "b(X,Y)+6*sin(Y/9+3*sin(X/140))")])
    size = (400, 300)
    f = m.frames
    places = [((330, 270), -7), ((400, 300), 5), ((320, 310), -2), ((390, 280), 8)]
    for i, ((x, y), r) in enumerate(places):
        t = DIP + 75 * i
        start = (x + (-420 if i % 2 else 420), y - 560)  # wholly above the stage: no print pops in
        slot_photo(m, i, size,
              # swept off under the closing fade, so the last print leaving is no sudden stop
              pos=[(t, start, "out"), (t + 34, (x, y), "soft"), (f - 45, (x + 4, y + 3), "in"), (f, (x - 900, y))],
              scale=[(t, 125, "out"), (t + 34, 100), (f, 100)],
              rot=[(t, r * 3, "out"), (t + 34, r, "soft"), (f - 45, r, "in"), (f, r - 10)],
              ip=t, op=f, border=14)
    finish(folder, m, "PrintStack", [jpg_slot(i, LAND) for i in (1, 2, 3, 4)])


def portrait(pictures):
    """Two tall portrait photos in a gilt frame, one after the other with a turn of the page."""
    folder, m = source("Portrait", 720, 576, 350)
    background(folder, m, pictures, "3a1f24", "1c0f14", zoom=(100, 104), extra=[("r", "r(X,Y)+25*exp(-((X-360)^2+(Y-288)^2)/50000)"), ("g", "g(X,Y)+15*exp(-((X-360)^2+(Y-288)^2)/50000)"), ("b", "b(X,Y)+10*exp(-((X-360)^2+(Y-288)^2)/50000)")])
    size = (330, 440)  # a 3:4 slot's picture has 406 x 542
    f = m.frames
    half = f // 2
    gold = (0.83, 0.68, 0.36)
    for i in range(2):
        ip, op = (0, half + 20) if i == 0 else (half - 20, f)
        fin = 30
        slot_photo(m, i, size,
              pos=[(ip + (DIP if i == 0 else 0), (360 if i == 0 else 760, 290), "out"),
                   (ip + 50, (360, 288), "soft"), (op - 50, (360, 286), "in"),
                   (op - (DIP if i == 1 else 0), (360 if i == 1 else -60, 284))],
              scale=[(ip, 96 if i == 0 else 100, "out"), (ip + 50, 100, "soft"), (op, 102)],
              rot=[(ip, 0), (op, 0)], ip=ip, op=op,
              opacity=fade_keys(ip, op, fin, fin),
              border=16, mount=gold, radius=1)
    finish(folder, m, "Portrait", [jpg_slot(1, PORT), jpg_slot(2, PORT)])


def film_strip(pictures):
    """A strip of film with five photos running across the stage, easing in and out."""
    folder, m = source("FilmStrip", 720, 576, 400)
    background(folder, m, pictures, "2b2d35", "111216", zoom=(104, 100), extra=[("r", "r(X,Y)+12*sin(X/40)*sin(Y/40)"), ("g", "g(X,Y)+12*sin(X/40)*sin(Y/40)"), ("b", "b(X,Y)+14*sin(X/40)*sin(Y/40)")])
    f = m.frames
    pitch, count = 300, 5
    length = pitch * count + 200
    strip = m.layer(3, transform(p=keys((0, xy(760, 290), "out"), (110, xy(560, 290), "soft"),
                                        (f - 110, xy(720 - length + 160, 290), "in"), (f, xy(-length - 40, 290))),
                                 r=keys((0, -4, "soft"), (f, 2)), o=static(0)), 0, f)
    shape(m, [rect(length, 270, (length / 2 - 60, 0), 4), fill((0.08, 0.07, 0.07))], transform(), parent=strip)
    holes = []
    for k in range(length // 24):
        x = k * 24 - 48
        holes += [rect(12, 16, (x, -120), 3), rect(12, 16, (x, 120), 3)]
    shape(m, holes + [fill((0.93, 0.91, 0.86))], transform(), parent=strip)
    size = (260, 195)
    for i in range(count):
        slot_photo(m, i, size,
              pos=[(0, (100 + i * pitch, 0)), (f, (100 + i * pitch, 0))],
              scale=[(0, 100), (f, 100)], rot=[(0, 0), (f, 0)], ip=0, op=f, parent=strip)
    finish(folder, m, "FilmStrip", [jpg_slot(i, LAND) for i in range(1, count + 1)])


def heart_path(cx, cy, s):
    """A heart of width about 2s, centred on (cx, cy), as a closed Lottie bezier path."""
    v = [(0, -0.35), (0.95, -0.35), (0, 1), (-0.95, -0.35)]
    o = [(0, -0.45), (0, 0.45), (-0.45, -0.35), (0, -0.55)]
    i = [(0, -0.45), (0, -0.55), (0.45, -0.35), (0, 0.45)]
    v = [[cx + x * s, cy + y * s] for x, y in v]
    i = [[x * s, y * s] for x, y in i]
    o = [[x * s, y * s] for x, y in o]
    return {"c": True, "v": v, "i": i, "o": o}


def heart_frame(pictures):
    """A png slot: the photo shows through a heart that beats gently, hearts rising around it."""
    folder, m = source("HeartFrame", 720, 576, 300)
    background(folder, m, pictures, "ffd6e0", "f59bb4", zoom=(100, 104))
    f = m.frames
    # The fitting draws the photo onto the 610 x 864 canvas from its top-left corner, fitted:
    # a 4:3 photo covers the top 610 x 457. The asset is half that canvas; the heart sits on
    # the photo's part of it.
    w, h = 305, 432
    m.image_asset("p1", "zp1.png", w, h)
    beat = [(DIP, 70, "out"), (DIP + 40, 180, "soft")]  # at most 305 x 1.88 = 573 of the 610
    t = DIP + 40
    while t + 50 < f - 50:
        beat += [(t + 25, 188, "soft"), (t + 50, 180, "soft")]
        t += 50
    beat += [(f - 40, 180, "in"), (f - DIP, 80)]
    null = m.layer(3, transform(p=static(xy(360, 290)), s=keys(*[(a, sc(b), *c) for a, b, *c in beat]),
                                o=static(0)), 0, f)
    mask = {"mode": "a", "inv": False, "o": static(100), "x": static(0), "nm": "heart",
            "pt": static(heart_path(152.5, 108, 118))}
    glow = heart_path(0, -6, 126)
    op = fade_keys(DIP, f - DIP, 20, 20)
    shape(m, [{"ty": "sh", "d": 1, "ks": static(glow)}, fill((1, 1, 1), 85)], transform(o=op), parent=null)
    m.layer(2, transform(a=static(xy(152.5, 114)), o=op), 0, f, parent=null, refId="p1",
            hasMask=True, masksProperties=[mask])
    floaters(m, 12, [(1, 1, 1), (0.95, 0.35, 0.5)], (4, 9), seed=17, opacity=55)
    finish(folder, m, "HeartFrame", [("zp1.png", "png", 305, 432)])


def quiet_days(pictures):
    """VCD size, muted colours: three photos in thin frames, slow fades and drifts."""
    folder, m = source("QuietDays", 352, 288, 375)
    background(folder, m, pictures, "c9cbbf", "9ea393", zoom=(100, 104), drift=(4, 2), quality=3)
    size = (200, 150)  # at DVD size 2.05 x 1.06 x 200 = 433 wide
    f = m.frames
    span = 135
    places = [(150, 140), (200, 150), (170, 146)]
    for i in range(3):
        ip = i * (span - 20)
        op = f if i == 2 else ip + span
        x, y = places[i]
        slot_photo(m, i, size,
              pos=[(ip, (x - 8, y + 4), "soft"), (op, (x + 8, y - 4))],
              scale=[(ip, 98, "soft"), (op, 106)], rot=[(ip, 0), (op, 0)], ip=ip, op=op,
              opacity=fade_keys(ip + (DIP if i == 0 else 0), op - (DIP if i == 2 else 0), 26, 26),
              border=4, mount=(0.94, 0.93, 0.9), shadow=False)
    finish(folder, m, "QuietDays", [jpg_slot(i, LAND) for i in (1, 2, 3)])


def playground(pictures):
    """VCD size, bright colours for children: balloons rise, photos pop in with a bounce."""
    folder, m = source("Playground", 352, 288, 300)
    background(folder, m, pictures, "7fd3ff", "fff3a8", zoom=(100, 106), quality=3, extra=[("r", "r(X,Y)+34*pow(max(sin(atan2(Y-330,X-176)*16),0),3)"), ("g", "g(X,Y)+26*pow(max(sin(atan2(Y-330,X-176)*16),0),3)"), ("b", "b(X,Y)")])
    floaters(m, 9, [(1, 0.3, 0.3), (1, 0.8, 0.1), (0.3, 0.7, 1), (0.5, 0.9, 0.3), (0.9, 0.4, 0.9)], (9, 15),
             seed=23, opacity=90)
    size = (140, 105)
    f = m.frames
    places = [(100, 95, -6), (250, 110, 5), (176, 200, -2)]
    colours = [(1, 0.85, 0.2), (0.3, 0.75, 1), (1, 0.45, 0.55)]
    for i, (x, y, r) in enumerate(places):
        t = DIP + 22 * i
        slot_photo(m, i, size,
              pos=[(t, (x, y + 20), "out"), (t + 16, (x, y - 4), "io"), (t + 26, (x, y), "soft"),
                   (f - 40, (x, y - 6), "in"), (f - DIP - 6 * i, (x, -120))],
              scale=[(t, 10, "out"), (t + 16, 112, "io"), (t + 26, 100, "soft"), (f, 104)],
              rot=[(t, r - 20, "out"), (t + 26, r, "soft"), (f, -r)], ip=t, op=f,
              border=5, mount=colours[i], radius=4)
    finish(folder, m, "Playground", [jpg_slot(i, LAND) for i in (1, 2, 3)])


def travel(pictures):
    """Postcards on a map: a dotted route draws itself, a plane follows it, postcards land."""
    folder, m = source("Travel", 720, 576, 400)
    background(folder, m, pictures, "efe2c4", "d8c39a", zoom=(100, 104), drift=(-8, 0), extra=[("r", "r(X,Y)-14*lt(mod(X,60),1.2)-14*lt(mod(Y,60),1.2)"), ("g", "g(X,Y)-12*lt(mod(X,60),1.2)-12*lt(mod(Y,60),1.2)"), ("b", "b(X,Y)-8*lt(mod(X,60),1.2)-8*lt(mod(Y,60),1.2)")])
    f = m.frames
    route = {"c": False, "v": [[40, 520], [250, 380], [470, 470], [690, 90]],
             "i": [[0, 0], [-90, 60], [-80, 20], [-40, 120]], "o": [[90, -60], [80, -20], [40, -120], [0, 0]]}
    trim = {"ty": "tm", "s": static(0), "e": keys((DIP, 0, "io"), (f - 60, 100)), "o": static(0), "m": 1}
    dash = {"ty": "st", "c": static([0.7, 0.25, 0.2, 1]), "o": static(80), "w": static(4), "lc": 2, "lj": 2,
            "d": [{"n": "d", "nm": "dash", "v": static(10)}, {"n": "g", "nm": "gap", "v": static(10)}]}
    shape(m, [{"ty": "sh", "d": 1, "ks": static(route)}, dash, trim], transform())
    cards = [("zp1.jpg", LAND, (330, 248), (200, 170), -6, 40),
             ("zp2.jpg", PORT, (210, 280), (560, 250), 5, 130),
             ("zp3.jpg", LAND, (300, 225), (380, 400), -3, 220)]
    for i, (name, slot, size, (x, y), r, t) in enumerate(cards):
        photo(m, "p%d" % (i + 1), name, size,
              pos=[(t, (x + 500, y - 260), "out"), (t + 36, (x, y), "soft"), (f - 50, (x, y - 4), "in"),
                   (f - DIP, (x - 700, y - 80))],
              scale=[(t, 140, "out"), (t + 36, 100), (f, 100)],
              rot=[(t, r + 25, "out"), (t + 36, r, "soft"), (f, r)], ip=t, op=f, border=12)
        # a stamp in the card's corner
        stamp = [rect(46, 54, (size[0] / 2 - 20, -size[1] / 2 + 24), 2), fill((0.85, 0.3, 0.25))]
        m.layer(4, transform(p=keys((t, xy(x + 500, y - 260), "out"), (t + 36, xy(x, y), "soft"),
                                    (f - 50, xy(x, y - 4), "in"), (f - DIP, xy(x - 700, y - 80))),
                             r=keys((t, r + 25, "out"), (t + 36, r, "soft"), (f, r)),
                             s=keys((t, sc(140), "out"), (t + 36, sc(100)), (f, sc(100)))),
                t, f, shapes=[group(stamp)])
    plane = [{"ty": "sh", "d": 1, "ks": static({"c": True, "v": [[22, 0], [-14, -16], [-8, 0], [-14, 16]],
                                                     "i": [[0, 0]] * 4, "o": [[0, 0]] * 4})},
             fill((0.2, 0.3, 0.5))]
    pts = [(DIP, [40, 520]), (100, [250, 380]), (200, [470, 470]), (f - 60, [690, 90])]
    m.layer(4, transform(p=keys(*[(t, xy(*p), "io") for t, p in pts]),
                         r=keys((DIP, -35, "io"), (100, 10, "io"), (200, -20, "io"), (f - 60, -60))),
            0, f, shapes=[group(plane)])
    finish(folder, m, "Travel", [jpg_slot(1, LAND), jpg_slot(2, PORT), jpg_slot(3, LAND)])


# ---------------------------------------------------------------- wide (16:9) and vertical (9:16)
#
# Stages of 1920 x 1080 and 1080 x 1920, drawn at 1280 x 720 (720 x 1280) for the 720-line MP4 and
# at 1080 lines, and fitted into 16:9 discs. No photo is drawn larger at 720 lines than the
# picture the fitting writes for it: 1.5 x that picture on the stage (a 4:3 slot's 662 pixels
# give 993, a 3:4 slot's 406 give 609, a full-frame slot's 695 give 1042).

def glow(cx, cy, spread, r, g, b):
    """geq expressions brightening a soft spot around (cx, cy) by r, g, b levels."""
    spot = "exp(-((X-%d)^2+(Y-%d)^2)/%d)" % (cx, cy, spread)
    return [("r", "r(X,Y)+%d*%s" % (r, spot)), ("g", "g(X,Y)+%d*%s" % (g, spot)), ("b", "b(X,Y)+%d*%s" % (b, spot))]


def title_photo(pictures, name, stage, colours, title, seed, slot, size, rest, rise, light, border):
    """One large photo rising `rise` pixels into its place `rest` under a title, growing slowly: the
    first template of a wide or vertical album. `light`: the spread and levels of the glow behind it."""
    folder, m = source(name, stage[0], stage[1], 300)
    text, text_size, text_y = title
    x, y = rest
    background(folder, m, pictures, colours[0], colours[1], zoom=(100, 103),
               extra=glow(x, y + rise // 5, *light), text=[(text, text_size, "0xfff4dc", text_y)])
    floaters(m, 22 if m.w > m.h else 18, [(1, 0.95, 0.8), (1, 0.85, 0.9)], (4, 10), seed=seed, opacity=55)
    f = m.frames
    photo(m, "p1", "zp1.jpg", size,
          pos=[(DIP, (x, y + rise), "out"), (60, (x, y + round(rise * 0.44)), "soft"),
               (f - 50, (x, y + rise // 5), "in"), (f - DIP, (x, y))],
          scale=[(DIP, 80, "out"), (60, 97, "soft"), (f - 50, 102, "in"), (f - DIP, 105)],
          rot=[(DIP, -3, "out"), (60, 0), (f - DIP, 0)],
          ip=0, op=f, opacity=fade_keys(DIP, f - DIP, 36, 30), border=border)
    finish(folder, m, name, [jpg_slot(1, slot)])


def cinema(pictures):
    """Wide: one large photo under a title, the wide album's first template. Drawn up to 924
    wide: within 1042."""
    title_photo(pictures, "Cinema", (1920, 1080), ("16233f", "3d2850"), ("我 们 的 故 事", 64, 40), 31,
                FULL, (880, 660), (960, 590), 50, (300000, 36, 26, 26), 22)


def panorama(pictures):
    """Wide: two photos side by side, sliding in from both sides and out again."""
    folder, m = source("Panorama", 1920, 1080, 350)
    background(folder, m, pictures, "f1e4cf", "d3b994", zoom=(100, 105), drift=(-16, 0))
    floaters(m, 14, [(1, 1, 1)], (4, 9), seed=5, opacity=60)
    size = (760, 570)  # up to 105 %: 798 wide
    f = m.frames
    for i, (x, sx, rot) in enumerate([(520, -420, -3), (1400, 2340, 3)]):
        slot_photo(m, i, size,
                   pos=[(DIP + 4 * i, (sx, 560), "out"), (DIP + 44 + 4 * i, (x, 548), "soft"),
                        (f - 50, (x, 540), "in"), (f - DIP - 4 * i, (sx, 520))],
                   scale=[(DIP, 92, "out"), (DIP + 48, 100, "soft"), (f - 50, 105), (f - DIP, 105)],
                   rot=[(DIP, rot * 3, "out"), (DIP + 48, rot, "soft"), (f - DIP, -rot * 2)],
                   ip=0, op=f, border=16)
    finish(folder, m, "Panorama", [jpg_slot(1, LAND), jpg_slot(2, LAND)])


def gallery_wall(pictures):
    """Wide: a landscape, a portrait and a landscape photo rising onto a gallery wall in turn."""
    folder, m = source("GalleryWall", 1920, 1080, 400)
    background(folder, m, pictures, "ece6dc", "bfb3a2", zoom=(102, 100),
               extra=[("r", "r(X,Y)-8*sin(X/160)"), ("g", "g(X,Y)-6*sin(X/160)"), ("b", "b(X,Y)-4*sin(X/160)")])
    f = m.frames
    cards = [(LAND, (600, 450), 400), (PORT, (390, 520), 960), (LAND, (600, 450), 1520)]
    for i, (slot, size, x) in enumerate(cards):
        d = 16 * i
        slot_photo(m, i, size,
                   pos=[(DIP + d, (x, 1400), "out"), (DIP + 56 + d, (x, 544), "soft"),
                        (f - 64 + d // 2, (x, 530), "in"), (f - DIP - 20 + d // 2, (x, -420))],
                   scale=[(DIP, 100), (f, 104)],
                   rot=[(DIP + d, 6 - 6 * i, "out"), (DIP + 56 + d, 0), (f, 0)],
                   ip=0, op=f, border=20, mount=(0.15, 0.13, 0.12))
    finish(folder, m, "GalleryWall", [jpg_slot(i + 1, c[0]) for i, c in enumerate(cards)])


def horizon(pictures):
    """Wide: two full-frame photos, each with a slow zoom and pan, crossfading into each other. Up
    to 108 %: 1037 wide, within 1042."""
    zoom_pair(pictures, "Horizon", (1920, 1080), ("0e1418", "24303a"), (960, 720),
              ((990, 552), (930, 528)), ((930, 528), (990, 550)))


def snapshots(pictures):
    """Wide: framed prints dropped one by one across a wooden table, then swept away."""
    folder, m = source("Snapshots", 1920, 1080, 400)
    background(folder, m, pictures, "6e4c30", "47301f", zoom=(100, 106), drift=(20, 8),
               extra=[("r", "r(X,Y)+18*sin(Y/16+3*sin(X/260))"), ("g", "g(X,Y)+12*sin(Y/16+3*sin(X/260))"),
                      ("b", "b(X,Y)+6*sin(Y/16+3*sin(X/260))")])
    size = (640, 480)  # up to 125 % while it drops: 800 wide
    f = m.frames
    places = [((620, 500), -7), ((1300, 560), 5), ((840, 600), -2), ((1180, 470), 8)]
    for i, ((x, y), r) in enumerate(places):
        t = DIP + 75 * i
        start = (x + (-900 if i % 2 else 900), y - 1100)  # wholly above the stage
        slot_photo(m, i, size,
                   pos=[(t, start, "out"), (t + 34, (x, y), "soft"), (f - 45, (x + 8, y + 6), "in"),
                        (f, (x - 2400, y))],
                   scale=[(t, 125, "out"), (t + 34, 100), (f, 100)],
                   rot=[(t, r * 3, "out"), (t + 34, r, "soft"), (f - 45, r, "in"), (f, r - 10)],
                   ip=t, op=f, border=24)
    finish(folder, m, "Snapshots", [jpg_slot(i, LAND) for i in (1, 2, 3, 4)])


def storyboard(pictures):
    """Wide: a strip of film with five photos running across the stage, easing in and out."""
    folder, m = source("Storyboard", 1920, 1080, 400)
    background(folder, m, pictures, "2a2c36", "101116", zoom=(104, 100),
               extra=[("r", "r(X,Y)+12*sin(X/80)*sin(Y/80)"), ("g", "g(X,Y)+12*sin(X/80)*sin(Y/80)"),
                      ("b", "b(X,Y)+14*sin(X/80)*sin(Y/80)")])
    f = m.frames
    pitch, count = 640, 5
    length = pitch * count + 400
    strip = m.layer(3, transform(p=keys((0, xy(2000, 540), "out"), (110, xy(1500, 540), "soft"),
                                        (f - 110, xy(1920 - length + 360, 540), "in"),
                                        (f, xy(-length - 80, 540))),
                                 r=keys((0, -3, "soft"), (f, 2)), o=static(0)), 0, f)
    shape(m, [rect(length, 560, (length / 2 - 120, 0), 8), fill((0.08, 0.07, 0.07))], transform(), parent=strip)
    holes = []
    for k in range(length // 48):
        x = k * 48 - 96
        holes += [rect(24, 32, (x, -250), 5), rect(24, 32, (x, 250), 5)]
    shape(m, holes + [fill((0.93, 0.91, 0.86))], transform(), parent=strip)
    size = (560, 420)
    for i in range(count):
        slot_photo(m, i, size,
                   pos=[(0, (200 + i * pitch, 0)), (f, (200 + i * pitch, 0))],
                   scale=[(0, 100), (f, 100)], rot=[(0, 0), (f, 0)], ip=0, op=f, parent=strip)
    finish(folder, m, "Storyboard", [jpg_slot(i, LAND) for i in range(1, count + 1)])


def stories(pictures):
    """Vertical: one tall photo under a title, the vertical album's first template. Drawn up to
    567 wide: within 609."""
    title_photo(pictures, "Stories", (1080, 1920), ("1d2b4c", "55305e"), ("我 们 的 时 光", 72, 170), 37,
                PORT, (540, 720), (540, 1000), 80, (250000, 40, 28, 28), 20)


def stack(pictures):
    """Vertical: three landscape photos stacked, sliding in from alternate sides and out again."""
    folder, m = source("Stack", 1080, 1920, 375)
    background(folder, m, pictures, "d9e6ea", "9fb8c2", zoom=(100, 104), drift=(0, -12),
               extra=[("r", "r(X,Y)-8*sin(Y/120)"), ("g", "g(X,Y)-5*sin(Y/120)"), ("b", "b(X,Y)")])
    size = (720, 540)  # up to 104 %: 749 wide
    f = m.frames
    for i, y in enumerate([370, 960, 1550]):
        d = 18 * i
        side = -560 if i % 2 == 0 else 1640
        slot_photo(m, i, size,
                   pos=[(DIP + d, (side, y + 20), "out"), (DIP + 50 + d, (540, y), "soft"),
                        (f - 60 + d // 2, (540, y - 6), "in"), (f - DIP - 16 + d // 2, (1080 - side, y - 30))],
                   scale=[(DIP, 96, "out"), (DIP + 50 + d, 100, "soft"), (f, 104)],
                   rot=[(DIP + d, 8 if i % 2 else -8, "out"), (DIP + 50 + d, 0), (f, 0)],
                   ip=0, op=f, border=14)
    finish(folder, m, "Stack", [jpg_slot(i, LAND) for i in (1, 2, 3)])


def keepsake(pictures):
    """Vertical: two tall photos in a gilt frame, one after the other with a turn of the page."""
    folder, m = source("Keepsake", 1080, 1920, 350)
    background(folder, m, pictures, "3a1f24", "1c0f14", zoom=(100, 104),
               extra=[("r", "r(X,Y)+25*exp(-((X-540)^2+(Y-960)^2)/300000)"),
                      ("g", "g(X,Y)+15*exp(-((X-540)^2+(Y-960)^2)/300000)"),
                      ("b", "b(X,Y)+10*exp(-((X-540)^2+(Y-960)^2)/300000)")])
    size = (570, 760)  # up to 102 %: 581 x 775, within 609 x 813
    f = m.frames
    half = f // 2
    gold = (0.83, 0.68, 0.36)
    for i in range(2):
        ip, op = (0, half + 20) if i == 0 else (half - 20, f)
        slot_photo(m, i, size,
                   pos=[(ip + (DIP if i == 0 else 0), (540 if i == 0 else 1500, 966), "out"),
                        (ip + 50, (540, 960), "soft"), (op - 50, (540, 954), "in"),
                        (op - (DIP if i == 1 else 0), (540 if i == 1 else -420, 950))],
                   scale=[(ip, 96 if i == 0 else 100, "out"), (ip + 50, 100, "soft"), (op, 102)],
                   rot=[(ip, 0), (op, 0)], ip=ip, op=op,
                   opacity=fade_keys(ip, op, 30, 30),
                   border=28, mount=gold, radius=2)
    finish(folder, m, "Keepsake", [jpg_slot(1, PORT), jpg_slot(2, PORT)])


def confetti(pictures):
    """Vertical, bright colours: confetti and balloons rise, a landscape and a portrait photo pop in."""
    folder, m = source("Confetti", 1080, 1920, 300)
    background(folder, m, pictures, "8fd8ff", "fff1a0", zoom=(100, 106),
               extra=[("r", "r(X,Y)+30*pow(max(sin(atan2(Y-2100,X-540)*18),0),3)"),
                      ("g", "g(X,Y)+22*pow(max(sin(atan2(Y-2100,X-540)*18),0),3)"), ("b", "b(X,Y)")])
    floaters(m, 16, [(1, 0.3, 0.3), (1, 0.8, 0.1), (0.3, 0.7, 1), (0.5, 0.9, 0.3), (0.9, 0.4, 0.9)], (24, 40),
             seed=41, opacity=90)
    f = m.frames
    cards = [(LAND, (720, 540), (540, 560, -5), (1, 0.85, 0.2)),
             (PORT, (450, 600), (540, 1340, 4), (0.3, 0.75, 1))]
    for i, (slot, size, (x, y, r), colour) in enumerate(cards):
        t = DIP + 26 * i
        slot_photo(m, i, size,
                   pos=[(t, (x, y + 40), "out"), (t + 16, (x, y - 8), "io"), (t + 26, (x, y), "soft"),
                        (f - 40, (x, y - 12), "in"), (f - DIP - 6 * i, (x, -700))],
                   scale=[(t, 10, "out"), (t + 16, 112, "io"), (t + 26, 100, "soft"), (f, 104)],
                   rot=[(t, r - 20, "out"), (t + 26, r, "soft"), (f, -r)], ip=t, op=f,
                   border=14, mount=colour, radius=8)
    finish(folder, m, "Confetti", [jpg_slot(1, LAND), jpg_slot(2, PORT)])


GALLERY = [opening, slow_zoom, side_by_side, triptych, print_stack, portrait, film_strip, heart_frame,
           quiet_days, playground, travel, cinema, panorama, gallery_wall, horizon, snapshots, storyboard,
           stories, stack, keepsake, confetti]

if __name__ == "__main__":
    pictures = "--movies-only" not in sys.argv
    for make in GALLERY:
        make(pictures)
