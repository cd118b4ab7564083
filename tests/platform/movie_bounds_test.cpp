// Hostile movies: what they ask of the player is weighed before rlottie builds them, and
// pictures may neither leave the movie's folder nor claim more pixels than the player holds.
#include "platform/movie_json_check.h"
#include "platform/movie_player.h"
#include "support/temp_drive.h"
#include "support/test_photos.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivex {
namespace {

// The arguments are spliced into the text as they stand, without quoting or checking: layers and
// assets must each be a whole JSON array, and op a number. Taking text lets a case choose the
// spelling, such as 1e7.
QByteArray Root(const QByteArray& layers, const QByteArray& assets = "[]", const QByteArray& op = "10") {
    return R"({"v":"5.5.2","fr":25,"ip":0,"op":)" + op + R"(,"w":64,"h":40,"assets":)" + assets +
           R"(,"layers":)" + layers + "}";
}

// One shape layer with these shapes.
QByteArray Movie(const QByteArray& shapes, const QByteArray& assets = "[]", const QByteArray& op = "10") {
    // op goes into the layer as well as the root, so the shape layer lasts as long as the movie.
    return Root(R"([{"ty":4,"ind":1,"ip":0,"op":)" + op + R"(,"st":0,"ks":{},"shapes":)" + shapes + "}]",
                assets, op);
}

// The reference is one letter because the asset ids used with it are. Callers that put several of
// these layers side by side pass a different index for each.
QByteArray PrecompLayer(char ref, int index = 1) {
    return R"({"ty":0,"ind":)" + QByteArray::number(index) + R"(,"refId":")" + QByteArray(1, ref) +
           R"(","ip":0,"op":10,"st":0,"w":64,"h":40,"ks":{}})";
}

// Two shapes joined by a comma but without brackets, so that a case can put them in a list of its
// own and append a repeater.
const QByteArray kRect =
    R"({"ty":"rc","d":1,"p":{"a":0,"k":[10,10]},"s":{"a":0,"k":[5,5]},"r":{"a":0,"k":0}},)"
    R"({"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100}})";

// copies is the whole value of "c", not a bare number, so the same helper serves a fixed count
// such as {"a":0,"k":1000} and a keyframed one.
QByteArray Repeater(const QByteArray& copies) {
    return R"({"ty":"rp","c":)" + copies +
           R"(,"o":{"a":0,"k":0},"tr":{"ty":"tr","p":{"a":0,"k":[1,0]},"a":{"a":0,"k":[0,0]},)"
           R"("s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},"so":{"a":0,"k":100},"eo":{"a":0,"k":100}}})";
}

// The only layer refers to "i", so the asset object handed in must carry that id to be used.
QByteArray ImageMovie(const QByteArray& asset) {
    return R"({"v":"5.5.2","fr":25,"ip":0,"op":10,"w":64,"h":40,"assets":[)" + asset +
           R"(],"layers":[{"ty":2,"ind":1,"refId":"i","ip":0,"op":10,"st":0,"ks":{}}]})";
}

TEST(MovieBounds, WorkCopiesAndFramesAreBoundedBeforeRlottieBuildsTheMovie) {
    // 20 layers using the next precomposition, five deep: 20^5 layers.
    QByteArray assets = "[";
    const char* names = "abcdef";
    // Entry a lists 20 layers that refer to entry a + 1, so the text holds only 100 such layers.
    // Expanded from the single layer in the root, they multiply: 20 uses of b, 400 of c, and so on
    // to 3,200,000 of f.
    for (int a = 0; a < 5; ++a) {
        assets += QByteArray(R"({"id":")") + names[a] + R"(","layers":[)";
        for (int i = 0; i < 20; ++i)
            assets += QByteArray(i ? "," : "") + PrecompLayer(names[a + 1], i + 1);
        assets += "]},";
    }
    // The loop leaves a comma after each entry, so this last one closes the array. It has no
    // layers, which ends the chain that the layers of e continue.
    assets += R"({"id":"f","layers":[]}])";
    const QByteArray fanoutMovie = Root("[" + PrecompLayer('a') + "]", assets);
    // Following the references here would never end, since the layer inside a refers to a again.
    const QByteArray cycle =
        Root("[" + PrecompLayer('a') + "]", R"([{"id":"a","layers":[)" + PrecompLayer('a') + "]}]");

    // rlottie reads "shapes\0..." as "shapes".
    const QByteArray nested =
        Movie(R"([{"ty":"gr","it":[{"ty":"gr","it":[)" + kRect + "," + Repeater(R"({"a":0,"k":1000})") +
              "]}," + Repeater(R"({"a":0,"k":1000})") + "]}," + Repeater(R"({"a":0,"k":1000})") + "]");
    // The length of 10 is needed: without it the literal would end at its NUL. It counts two
    // quotes, six letters, the NUL and the byte 0x14. replace() changes its object, so it works on
    // a copy and nested stays intact for the next line.
    const QByteArray nulKey = QByteArray(nested).replace("\"shapes\"", QByteArray("\"shapes\0\x14\"", 10));
    // The raw literal keeps the backslash, so these bytes hold no NUL; one appears only once the
    // escape is decoded. A search of the raw bytes alone would miss it.
    const QByteArray escapedNulKey = QByteArray(nested).replace("\"shapes\"", R"("shapes\u0000")");

    struct Case {
        const char* name;
        QByteArray json;
        const char* refusal; // nullptr: the movie loads
    } cases[] = {
        {"a repeater of 10^9 copies", Movie("[" + kRect + "," + Repeater(R"({"a":0,"k":1e9})") + "]"),
         "复制器"},
        {"an animated repeater reaching 2*10^9",
         Movie("[" + kRect + "," + Repeater(R"({"a":1,"k":[{"t":0,"s":[2],"e":[2e9]},{"t":10,"s":[2e9]}]})") +
               "]"),
         "复制器"},
        {"three nested repeaters of 1000",
         Movie(R"([{"ty":"gr","it":[{"ty":"gr","it":[)" + kRect + "," + Repeater(R"({"a":0,"k":1000})") +
               "]}," + Repeater(R"({"a":0,"k":1000})") + "]}," + Repeater(R"({"a":0,"k":1000})") + "]"),
         "工作量"},
        {"a star of 10^9 points",
         Movie(R"([{"ty":"sr","sy":1,"d":1,"pt":{"a":0,"k":1e9},"p":{"a":0,"k":[20,20]},"r":{"a":0,"k":0},)"
               R"("ir":{"a":0,"k":5},"is":{"a":0,"k":0},"or":{"a":0,"k":10},"os":{"a":0,"k":0}}])"),
         "工作量"},
        {"precompositions used 20^5 times", fanoutMovie, "工作量"},
        {"nested repeaters behind a key with a NUL byte", nulKey, "空字符"},
        {"nested repeaters behind a key with an escaped NUL", escapedNulKey, "空字符"},
        {"a precomposition inside itself", cycle, "包含了它自己"},
        {"ten million frames", Movie("[" + kRect + "]", "[]", "1e7"), "帧范围"},
        {"a repeater of 5000 copies over three hours",
         Movie("[" + kRect + "," + Repeater(R"({"a":0,"k":5000})") + "]", "[]", "260000"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QByteArray> prepared = PrepareMovieJson(c.json);
        const QString problem = prepared.detail();
        MoviePlayer player;
        // The same bytes go to the player too, so that a refusal is shown to reach its callers and
        // not just those of PrepareMovieJson.
        const Result<void> loaded = player.setMovieData(c.json, QString());
        // The accepted case guards against refusing too much: 5000 copies times 260000 frames is
        // 1.3 * 10^9, yet the movie must load and draw a frame from its middle.
        if (!c.refusal) {
            EXPECT_TRUE(prepared.ok()) << problem.toStdString();
            EXPECT_TRUE(loaded) << loaded.detail().toStdString();
            player.setSize({64, 40});
            player.setFrameNum(player.totalFrames() / 2);
            EXPECT_FALSE(player.grab().isNull());
            continue;
        }
        // error() is read only after this check has shown a failure. A failed ASSERT leaves the
        // whole test, so later cases do not run.
        ASSERT_FALSE(prepared.ok());
        EXPECT_EQ(prepared.error().kind, Error::Kind::Format);
        // Only a fragment of the message is compared, enough to tell which bound refused the movie
        // while the wording around it stays free.
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.refusal))) << problem.toStdString();
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().kind, prepared.error().kind);
        EXPECT_TRUE(loaded.detail().contains(QString::fromUtf8(c.refusal))) << loaded.detail().toStdString();
    }
}

TEST(MovieBounds, PicturesStayInTheMovieFolderAndWithinThePixelBound) {
    QTemporaryDir dir;
    // The movie gets a folder below the temporary one, so that "../" leads to a place where the
    // test can put a file.
    const QString folder = dir.filePath("movie");
    test::TempDrive::writeFile(folder + "/bg.png", test::ClaimingPng(40, 40));
    test::TempDrive::writeFile(folder + "/bomb.png", test::ClaimingPng(30000, 30000));
    // This file exists and claims a modest size, so the cases that reach for it can be refused
    // only for where it lies.
    test::TempDrive::writeFile(dir.filePath("secret.png"), test::ClaimingPng(40, 40));
    ASSERT_TRUE(QFile::link(dir.filePath("secret.png"), folder + "/link.png"));
    const QByteArray bomb = "data:image/png;base64," + test::ClaimingPng(30000, 30000).toBase64();
    // zp1.jpg, zp2.jpg and zp3.jpg are never written, so those cases rest on the declared size
    // alone: 400 x 300 passes, while 16000 x 16000 is 256 million pixels and is refused.
    struct Case {
        const char* name;
        QByteArray asset;
        const char* refusal;
    } cases[] = {
        {"a picture beside the movie", R"({"id":"i","w":40,"h":40,"u":"","p":"bg.png","e":0})", nullptr},
        {"a slot photo still to come", R"({"id":"i","w":400,"h":300,"u":"","p":"zp1.jpg","e":0})", nullptr},
        {"../ out of the folder", R"({"id":"i","w":40,"h":40,"u":"../","p":"secret.png","e":0})",
         "文件夹之外"},
        {"an absolute path", R"({"id":"i","w":40,"h":40,"u":"/","p":"etc/hostname","e":0})", "文件夹之外"},
        {"a link out of the folder", R"({"id":"i","w":40,"h":40,"u":"","p":"link.png","e":0})", "文件夹之外"},
        {"a small file claiming 30000 x 30000", R"({"id":"i","w":40,"h":40,"u":"","p":"bomb.png","e":0})",
         "像素"},
        {"an embedded picture claiming 30000 x 30000",
         R"({"id":"i","w":40,"h":40,"u":"","p":")" + bomb + R"(","e":1})", "像素"},
        {"a declared size beyond the stage bound", R"({"id":"i","w":1e6,"h":40,"u":"","p":"zp2.jpg","e":0})",
         "声明的大小"},
        {"declared slot photos beyond the pixel bound",
         R"({"id":"i","w":16000,"h":16000,"u":"","p":"zp3.jpg","e":0})", "像素"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoviePlayer player;
        const Result<void> loaded = player.setMovieData(ImageMovie(c.asset), folder);
        // Loading is all that is asked here; a picture file that does not exist yet must not make
        // it fail.
        if (!c.refusal) {
            EXPECT_TRUE(loaded) << loaded.detail().toStdString();
            continue;
        }
        ASSERT_FALSE(loaded);
        EXPECT_TRUE(loaded.detail().contains(QString::fromUtf8(c.refusal))) << loaded.detail().toStdString();
    }
}

} // namespace
} // namespace lumivex
