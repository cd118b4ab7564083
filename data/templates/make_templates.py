#!/usr/bin/env python3
"""Writes the sample template sources into data/templates/<name>/: template.json, movie.json,
background pictures (drawn here, converted to JPG/PNG with the ffmpeg program) and, for Lullaby,
a song (a melody synthesised here, encoded to MP3 by ffmpeg) and its LRC lyric file.

Spring   352x288, 10 s: three framed JPG photos over a spring background, drifting petals.
Seaside  720x576, 12 s: three framed JPG photos and one round PNG photo, two backgrounds.
Lullaby  352x288, 12 s: two framed JPG photos under a starry sky, with a song and lyrics.

The build packs each folder with lumivex-pack (data/templates.cmake).
Run from anywhere: python3 data/templates/make_templates.py
"""
import json
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
FR = 25


# ---------------------------------------------------------------- Lottie helpers

def static(v):
    return {"a": 0, "k": v}


def anim(keys, ease=0.45):
    """keys: [(frame, value)], eased in and out between keys."""
    out = []
    for i, (t, v) in enumerate(keys):
        k = {"t": t, "s": v if isinstance(v, list) else [v]}
        if i + 1 < len(keys):
            k["i"] = {"x": [1 - ease], "y": [1]}
            k["o"] = {"x": [ease], "y": [0]}
        out.append(k)
    return {"a": 1, "k": out}


def transform(p=None, a=None, s=None, r=None, o=None):
    return {"o": o or static(100), "r": r or static(0), "p": p or static([0, 0, 0]),
            "a": a or static([0, 0, 0]), "s": s or static([100, 100, 100])}


def group(items):
    return {"ty": "gr", "it": items + [{"ty": "tr", "p": static([0, 0]), "a": static([0, 0]),
                                        "s": static([100, 100]), "r": static(0), "o": static(100)}]}


def rect(w, h, center=(0, 0), radius=0):
    return {"ty": "rc", "d": 1, "p": static(list(center)), "s": static([w, h]), "r": static(radius)}


def ellipse(w, h, center=(0, 0)):
    return {"ty": "el", "d": 1, "p": static(list(center)), "s": static([w, h])}


def fill(rgb, opacity=100):
    return {"ty": "fl", "c": static(list(rgb) + [1]), "o": static(opacity), "r": 1}


class Movie:
    def __init__(self, name, w, h, frames):
        self.name, self.w, self.h, self.frames = name, w, h, frames
        self.assets, self.layers = [], []  # layers bottom first; reversed on output
        self.next_ind = 1

    def ind(self):
        self.next_ind += 1
        return self.next_ind - 1

    def image_asset(self, ident, file, w, h):
        self.assets.append({"id": ident, "w": w, "h": h, "u": "", "p": file, "e": 0})

    def layer(self, ty, ks, ip=0, op=None, parent=None, **extra):
        layer = {"ty": ty, "ddd": 0, "ind": self.ind(), "sr": 1, "ks": ks, "ao": 0,
                 "ip": ip, "op": self.frames if op is None else op, "st": 0, "bm": 0}
        if parent is not None:
            layer["parent"] = parent
        layer.update(extra)
        self.layers.append(layer)
        return layer["ind"]

    def json(self):
        return {"v": "5.5.2", "fr": FR, "ip": 0, "op": self.frames, "w": self.w, "h": self.h,
                "nm": self.name, "ddd": 0, "assets": self.assets, "layers": list(reversed(self.layers))}


def fade(ip, op, fade_in=12, fade_out=12, peak=100):
    keys = [(ip, 0), (ip + fade_in, peak)]
    if fade_out:
        keys += [(op - fade_out, peak), (op, 0)]
    return anim(keys, ease=0.3)


def background(m, ident, file, ip, op, zoom=(100, 108), drift=(0, 0), fade_in=0, fade_out=0):
    """A full-stage picture with a slow zoom and drift (Ken Burns)."""
    m.image_asset(ident, file, m.w, m.h)
    cx, cy = m.w / 2, m.h / 2
    ks = transform(a=static([cx, cy, 0]),
                   p=anim([(ip, [cx, cy, 0]), (op, [cx + drift[0], cy + drift[1], 0])], ease=0.2),
                   s=anim([(ip, [zoom[0]] * 3), (op, [zoom[1]] * 3)], ease=0.2),
                   o=fade(ip, op, fade_in, fade_out) if (fade_in or fade_out) else None)
    m.layer(2, ks, ip, op, refId=ident)


def framed_photo(m, ident, file, w, h, ip, op, path, scale, rot, border=8, last=False, round_png=False):
    """A photo on a white mount with a soft shadow, moving along `path` (start, end centre),
    zooming through `scale` and turning through `rot` while it fades in and out. The next photo
    starts 26 frames before this one ends: it fades in on top, then this one fades out under it."""
    png_h = round(w * 864 / 610)  # a png slot's picture is the 610 x 864 canvas, photo at the top
    m.image_asset(ident, file, w, png_h if round_png else h)
    fade_out = 0 if last else 12
    opacity = fade(ip, op, 14, fade_out)
    null = m.layer(3, transform(p=anim([(ip, list(path[0]) + [0]), (op, list(path[1]) + [0])], ease=0.35),
                                s=anim([(ip, [scale[0]] * 3), (op, [scale[1]] * 3)], ease=0.35),
                                r=anim([(ip, rot[0]), (op, rot[1])], ease=0.35),
                                o=static(0)), ip, op)
    if round_png:
        shadow = [ellipse(w * 0.96, h * 0.96, (5, 7)), fill((0, 0, 0), 35)]
        m.layer(4, transform(o=opacity), ip, op, parent=null, shapes=[group(shadow)])
        ring = [ellipse(w + border * 2, h + border * 2), fill((1, 1, 1), 100)]
        m.layer(4, transform(o=opacity), ip, op, parent=null, shapes=[group(ring)])
    else:
        shadow = [rect(w + border * 2, h + border * 2, (5, 7), 3), fill((0, 0, 0), 35)]
        m.layer(4, transform(o=opacity), ip, op, parent=null, shapes=[group(shadow)])
        mount = [rect(w + border * 2, h + border * 2, (0, 0), 2), fill((0.99, 0.98, 0.95), 100)]
        m.layer(4, transform(o=opacity), ip, op, parent=null, shapes=[group(mount)])
    if round_png:
        # The photo's part of the canvas (a 4:3 photo fills its top 610 x 457), seen through a circle.
        cy = w * 457 / 610 / 2
        mask = {"mode": "a", "inv": False, "o": static(100), "x": static(0), "nm": "round",
                "pt": static({"c": True, "v": [[w / 2, cy - h / 2], [w / 2 + h / 2, cy], [w / 2, cy + h / 2],
                                               [w / 2 - h / 2, cy]],
                              "i": [[-h * 0.276, 0], [0, -h * 0.276], [h * 0.276, 0], [0, h * 0.276]],
                              "o": [[h * 0.276, 0], [0, h * 0.276], [-h * 0.276, 0], [0, -h * 0.276]]})}
        m.layer(2, transform(a=static([w / 2, cy, 0]), o=opacity), ip, op, parent=null, refId=ident,
                hasMask=True, masksProperties=[mask])
        return
    m.layer(2, transform(a=static([w / 2, h / 2, 0]), o=opacity), ip, op, parent=null, refId=ident)


def drifting_dots(m, count, colours, size, seed, upward=False, opacity=45):
    rnd = random.Random(seed)
    for _ in range(count):
        x0 = rnd.uniform(0, m.w)
        r = rnd.uniform(size[0], size[1])
        start = rnd.uniform(-m.frames * 0.4, m.frames * 0.3)
        y_from, y_to = (m.h + 20, -20) if upward else (-20, m.h + 20)
        sway = rnd.uniform(-m.w * 0.15, m.w * 0.15)
        span = m.frames * rnd.uniform(0.7, 1.1)
        keys = [(int(start), [x0, y_from, 0]), (int(start + span), [x0 + sway, y_to, 0])]
        shape = [ellipse(r * 2, r * 1.4), fill(rnd.choice(colours), 100)]
        ks = transform(p=anim(keys, ease=0.1), o=static(opacity),
                       r=anim([(int(start), rnd.uniform(0, 90)), (int(start + span), rnd.uniform(120, 300))], 0.1))
        m.layer(4, ks, 0, m.frames, shapes=[group(shape)])


def twinkling_stars(m, count, seed):
    rnd = random.Random(seed)
    for _ in range(count):
        x, y = rnd.uniform(0, m.w), rnd.uniform(0, m.h * 0.6)
        r = rnd.uniform(0.8, 2.0)
        period = rnd.randint(30, 70)
        phase = rnd.randint(0, period)
        keys = []
        t = -phase
        while t < m.frames + period:
            keys += [(t, 20), (t + period // 2, 95)]
            t += period
        ks = transform(p=static([x, y, 0]), o=anim(keys, 0.4))
        m.layer(4, ks, 0, m.frames, shapes=[group([ellipse(r * 2, r * 2), fill((1, 1, 0.92))])])


# ---------------------------------------------------------------- pictures

def write_ppm(path, w, h, pixel):
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (w, h))
        row = bytearray(w * 3)
        for y in range(h):
            for x in range(w):
                r, g, b = pixel(x, y)
                row[3 * x:3 * x + 3] = bytes((max(0, min(255, int(r))), max(0, min(255, int(g))),
                                              max(0, min(255, int(b)))))
            f.write(row)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def soft_circles(seed, w, h, count, colours, rmin, rmax):
    rnd = random.Random(seed)
    return [(rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(rmin, rmax), rnd.choice(colours),
             rnd.uniform(0.15, 0.4)) for _ in range(count)]


def painter(w, h, top, bottom, circles, rays=0.0, seed=1):
    rnd = random.Random(seed)
    noise = [rnd.uniform(-3, 3) for _ in range(997)]

    def pixel(x, y):
        t = y / (h - 1)
        c = mix(top, bottom, t * t * (3 - 2 * t))
        for cx, cy, r, col, alpha in circles:
            d2 = (x - cx) ** 2 + (y - cy) ** 2
            if d2 < r * r:
                edge = 1 - math.sqrt(d2) / r
                c = mix(c, col, alpha * min(1.0, edge * 3))
        if rays:
            a = math.atan2(y + h * 0.3, x - w * 0.8)
            c = mix(c, (255, 250, 235), rays * max(0.0, math.sin(a * 14)) ** 8 * (1 - t))
        n = noise[(x * 31 + y * 17) % 997]
        return (c[0] + n, c[1] + n, c[2] + n)
    return pixel


def convert(ppm, out):
    args = ["ffmpeg", "-v", "error", "-y", "-i", ppm]
    if out.endswith(".jpg"):
        args += ["-q:v", "4"]
    subprocess.run(args + [out], check=True)


def picture(folder, name, w, h, pixel):
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "p.ppm")
        write_ppm(ppm, w, h, pixel)
        convert(ppm, os.path.join(folder, name))


# ---------------------------------------------------------------- song

NOTE = {"C4": 261.63, "D4": 293.66, "E4": 329.63, "F4": 349.23, "G4": 392.00, "A4": 440.00,
        "B4": 493.88, "C5": 523.25, "D5": 587.33, "E5": 659.25, "G3": 196.00, "C3": 130.81,
        "F3": 174.61, "A3": 220.00}

# A gentle 3/4 tune of our own: (note, beats); one beat = 0.5 s; 24 beats = 12 s.
MELODY = [("E4", 2), ("G4", 1), ("E4", 2), ("D4", 1), ("C4", 2), ("D4", 1), ("E4", 3),
          ("G4", 2), ("A4", 1), ("G4", 2), ("E4", 1), ("D4", 3), ("C4", 3)]
BASS = [("C3", 3), ("C3", 3), ("F3", 3), ("C3", 3), ("C3", 3), ("F3", 3), ("G3", 3), ("C3", 3)]


def synth(seq, beat, rate, gain, partials):
    out = []
    for note, beats in seq:
        f = NOTE[note]
        n = int(beats * beat * rate)
        for i in range(n):
            t = i / rate
            env = min(1.0, t / 0.02) * math.exp(-2.2 * t / (beats * beat))
            v = sum(a * math.sin(2 * math.pi * f * k * t) for k, a in partials)
            out.append(gain * env * v)
    return out


def song(folder, name):
    rate = 44100
    mel = synth(MELODY, 0.5, rate, 0.35, [(1, 1.0), (2, 0.25), (3, 0.08)])
    bass = synth(BASS, 0.5, rate, 0.22, [(1, 1.0), (2, 0.15)])
    n = max(len(mel), len(bass))
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "s.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(rate)
            frames = bytearray()
            for i in range(n):
                v = (mel[i] if i < len(mel) else 0) + (bass[i] if i < len(bass) else 0)
                frames += struct.pack("<h", int(max(-1, min(1, v)) * 30000))
            w.writeframes(bytes(frames))
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "libmp3lame", "-b:a", "40k",
                        os.path.join(folder, name)], check=True)


# ---------------------------------------------------------------- templates

def write_source(folder, manifest, movie):
    with open(os.path.join(folder, "movie.json"), "w") as f:
        json.dump(movie.json(), f, separators=(",", ":"))
    with open(os.path.join(folder, "template.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, ensure_ascii=False, indent=2)
        f.write("\n")


def manifest(name, m, backgrounds, slots, songs=(), lyrics=()):
    return {"name": name, "durationFrames": m.frames, "frameRate": FR, "width": m.w, "height": m.h,
            "movie": "movie.json",
            "backgrounds": [{"name": n, "type": t, "file": f} for n, t, f in backgrounds],
            "songs": list(songs), "lyrics": list(lyrics),
            "slots": [{"name": n, "type": t, "width": w, "height": h} for n, t, w, h in slots]}


def spring(pictures):
    folder = os.path.join(HERE, "Spring")
    os.makedirs(folder, exist_ok=True)
    w, h = 352, 288
    if pictures:
        circles = soft_circles(3, w, h, 26, [(255, 214, 224), (255, 246, 200), (214, 240, 205)], 10, 46)
        picture(folder, "bg1.jpg", w, h, painter(w, h, (250, 226, 232), (186, 222, 176), circles, rays=0.35))
    m = Movie("Spring", w, h, 250)
    background(m, "bg1", "bg1.dll", 0, 250, zoom=(100, 112), drift=(-10, -6))
    drifting_dots(m, 10, [(1, 0.8, 0.86), (1, 0.93, 0.95)], (3, 6), seed=5)
    sw, sh = 200, 150
    framed_photo(m, "p1", "zp1.jpg", sw, sh, 0, 110, ((150, 150), (180, 140)), (90, 100), (-5, -2))
    framed_photo(m, "p2", "zp2.jpg", sw, sh, 84, 194, ((205, 150), (172, 146)), (104, 94), (4, 1.5))
    framed_photo(m, "p3", "zp3.jpg", sw, sh, 168, 250, ((176, 160), (176, 144)), (86, 104), (-3, 0), last=True)
    drifting_dots(m, 5, [(1, 0.84, 0.9)], (2, 4), seed=9, opacity=70)
    write_source(folder, manifest("Spring", m, [("bg1", "jpg", "bg1.jpg")],
                                  [("zp1.jpg", "jpg", 400, 300), ("zp2.jpg", "jpg", 400, 300),
                                   ("zp3.jpg", "jpg", 400, 300)]), m)


def seaside(pictures):
    folder = os.path.join(HERE, "Seaside")
    os.makedirs(folder, exist_ok=True)
    w, h = 720, 576
    if pictures:
        sea = soft_circles(7, w, h, 30, [(220, 244, 255), (170, 220, 240), (255, 255, 255)], 14, 80)
        picture(folder, "bg1.jpg", w, h, painter(w, h, (120, 190, 236), (28, 104, 150), sea, rays=0.3, seed=2))
        sand = soft_circles(11, w, h, 26, [(255, 236, 204), (250, 214, 170), (255, 250, 240)], 14, 90)
        picture(folder, "bg2.jpg", w, h, painter(w, h, (255, 222, 178), (214, 150, 110), sand, seed=4))
    m = Movie("Seaside", w, h, 300)
    background(m, "bg1", "bg1.dll", 0, 168, zoom=(100, 110), drift=(-24, 0))
    background(m, "bg2", "bg2.dll", 140, 300, zoom=(110, 104), drift=(0, -8), fade_in=28)
    drifting_dots(m, 12, [(1, 1, 1), (0.85, 0.95, 1)], (4, 10), seed=21, upward=True, opacity=35)
    framed_photo(m, "p1", "zp1.jpg", 400, 300, 0, 104, ((330, 290), (380, 280)), (90, 100), (-4, -1.5),
                 border=14)
    framed_photo(m, "p2", "zp2.jpg", 400, 300, 78, 182, ((400, 300), (350, 284)), (102, 92), (3.5, 1),
                 border=14)
    framed_photo(m, "p3", "zp3.jpg", 255, 340, 156, 260, ((350, 300), (370, 280)), (88, 100), (-2.5, 2),
                 border=14)
    framed_photo(m, "p4", "zp4.png", 300, 300, 234, 300, ((360, 310), (360, 288)), (80, 104), (-8, 0),
                 border=10, last=True, round_png=True)
    write_source(folder, manifest("Seaside", m, [("bg1", "jpg", "bg1.jpg"), ("bg2", "jpg", "bg2.jpg")],
                                  [("zp1.jpg", "jpg", 400, 300), ("zp2.jpg", "jpg", 400, 300),
                                   ("zp3.jpg", "jpg", 255, 340), ("zp4.png", "png", 300, 300)]), m)


LULLABY_LRC = """[ti:摇篮曲]
[00:00.50]晚风轻轻吹过窗台
[00:03.50]星星眨着明亮的眼睛
[00:06.50]月亮弯弯挂在天上
[00:09.50]宝贝快快进入梦乡
"""


def lullaby(pictures):
    folder = os.path.join(HERE, "Lullaby")
    os.makedirs(folder, exist_ok=True)
    w, h = 352, 288
    if pictures:
        glow = [(270, 60, 40, (255, 246, 210), 0.55), (270, 60, 70, (140, 140, 200), 0.25)]
        glow += soft_circles(13, w, h, 10, [(90, 80, 150), (60, 70, 130)], 20, 60)
        picture(folder, "bg1.jpg", w, h, painter(w, h, (18, 20, 58), (66, 44, 96), glow, seed=6))
        song(folder, "lullaby.mp3")
        with open(os.path.join(folder, "lullaby.lrc"), "wb") as f:
            f.write(LULLABY_LRC.replace("\n", "\r\n").encode("gbk"))
    m = Movie("Lullaby", w, h, 300)
    background(m, "bg1", "bg1.dll", 0, 300, zoom=(100, 106), drift=(6, 4))
    twinkling_stars(m, 22, seed=8)
    sw, sh = 176, 132
    framed_photo(m, "p1", "zp1.jpg", sw, sh, 0, 170, ((120, 120), (150, 118)), (92, 102), (-4, -1), border=6)
    framed_photo(m, "p2", "zp2.jpg", sw, sh, 144, 300, ((210, 124), (186, 118)), (104, 94), (3, 0.5),
                 border=6, last=True)
    write_source(folder, manifest(
        "Lullaby", m, [("bg1", "jpg", "bg1.jpg")], [("zp1.jpg", "jpg", 400, 300), ("zp2.jpg", "jpg", 400, 300)],
        songs=[{"name": "摇篮曲", "type": "MP3", "file": "lullaby.mp3", "time1": "0", "time2": "12"}],
        lyrics=[{"name": "摇篮曲", "type": "LRC", "file": "lullaby.lrc"}]), m)


if __name__ == "__main__":
    import sys
    pictures = "--movies-only" not in sys.argv  # tune the animation without redrawing pictures
    spring(pictures)
    seaside(pictures)
    lullaby(pictures)
