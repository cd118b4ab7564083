#!/usr/bin/env python3
"""Writes the two supplied movies (Lottie JSON) into data/root/vardex/vaxo/l_s_2/.

l_s_2.dll: the blank movie, an empty 352x288 composition of one frame.
l_s9.dll: the lyric preview movie, a 352x288 stage with a calm background: a dark blue gradient
and two soft circles drifting slowly over a 10 s loop. The lyric line is drawn by the player.
Run from anywhere: python3 data/movies/make_supplied_movies.py
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "root", "vardex", "vaxo", "l_s_2")
W, H, FR = 352, 288, 25
LOOP = 250  # frames


def static(v):
    return {"a": 0, "k": v}


def moving(frames_values):
    keys = []
    for i, (t, v) in enumerate(frames_values):
        k = {"t": t, "s": v}
        if i + 1 < len(frames_values):
            k["i"] = {"x": [0.5], "y": [0.5]}
            k["o"] = {"x": [0.5], "y": [0.5]}
        keys.append(k)
    return {"a": 1, "k": keys}


def transform(position=None, opacity=None):
    return {"o": opacity or static(100), "r": static(0), "p": position or static([0, 0]),
            "a": static([0, 0]), "s": static([100, 100])}


def shape_layer(ind, name, shapes, ks):
    return {"ddd": 0, "ind": ind, "ty": 4, "nm": name, "sr": 1, "ks": ks, "ao": 0, "shapes": shapes,
            "ip": 0, "op": LOOP, "st": 0, "bm": 0}


def circle(ind, name, rgb, radius, path, opacity):
    shapes = [{"ty": "gr", "nm": name, "it": [
        {"ty": "el", "p": static([0, 0]), "s": static([radius * 2, radius * 2]), "d": 1},
        {"ty": "fl", "c": static(rgb + [1]), "o": static(opacity), "r": 1},
        {"ty": "tr", "p": static([0, 0]), "a": static([0, 0]), "s": static([100, 100]),
         "r": static(0), "o": static(100)}]}]
    return shape_layer(ind, name, shapes, transform(position=moving(path)))


def movie(name, op, layers):
    return {"v": "5.5.2", "fr": FR, "ip": 0, "op": op, "w": W, "h": H, "nm": name, "ddd": 0,
            "assets": [], "layers": layers}


def lyric_preview():
    background = shape_layer(3, "background", [{"ty": "gr", "nm": "bg", "it": [
        {"ty": "rc", "p": static([W / 2, H / 2]), "s": static([W, H]), "r": static(0), "d": 1},
        {"ty": "gf", "o": static(100), "r": 1, "t": 1, "s": static([W / 2, 0]), "e": static([W / 2, H]),
         "g": {"p": 2, "k": static([0, 0.06, 0.10, 0.24, 1, 0.02, 0.02, 0.08])}},
        {"ty": "tr", "p": static([0, 0]), "a": static([0, 0]), "s": static([100, 100]),
         "r": static(0), "o": static(100)}]}], transform())
    glow1 = circle(2, "glow1", [0.25, 0.35, 0.65], 90,
                   [(0, [80, 90]), (125, [150, 120]), (LOOP, [80, 90])], 35)
    glow2 = circle(1, "glow2", [0.45, 0.30, 0.60], 70,
                   [(0, [290, 200]), (125, [230, 170]), (LOOP, [290, 200])], 30)
    return movie("lyric preview", LOOP, [glow2, glow1, background])


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, content in (("l_s_2.dll", movie("blank", 1, [])), ("l_s9.dll", lyric_preview())):
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
            json.dump(content, f, separators=(",", ":"))
            f.write("\n")


if __name__ == "__main__":
    main()
