// Files dropped on the main window: each kind goes to its import, in the order templates,
// photos, songs, lyrics, through the menu entries' progress windows and messages.
#include "album_fixture.h"
#include "model/table_columns.h"
#include "uikit/hot_label_widget.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QWindow>

namespace lumivex::test {
namespace {

// The class names of the windows shown, in order (the main window left out).
class ShownWindows : public QObject {
  public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    QStringList names;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() && !watched->inherits("lumivex::TForm1"))
            names << QString::fromLatin1(watched->metaObject()->className())
                         .remove(QStringLiteral("lumivex::"));
        return false;
    }
};

class MainWindowDropTest : public AlbumFixture {
  protected:
    // Drags `files` over the window at `at` and drops them there, as the window system does.
    // Returns whether the window took the drag; waits until the drop's imports have run.
    bool drop(const QStringList& files, QPoint at = QPoint(480, 250),
              Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << (f.contains(QStringLiteral("://")) ? QUrl(f) : QUrl::fromLocalFile(f));
        data.setUrls(urls);
        QWindow* window = form1()->windowHandle();
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QDropEvent dropped(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &dropped);
        // Offered a move too, the window takes a copy: the source keeps its files.
        EXPECT_EQ(dropped.dropAction(), Qt::CopyAction);
        // The imports start once the drop has returned to the window system.
        QTest::qWait(50);
        return dropped.isAccepted();
    }
    int rows(const char* summary) { return Find<QTreeWidget>(form1(), summary)->topLevelItemCount(); }
    QString native(const QString& file) const { return QDir::toNativeSeparators(file); }
};

TEST_F(MainWindowDropTest, AMixedDropImportsEveryKindInOrderAndNamesTheOthers) {
    TinyTemplate t;
    t.frames = 25;
    t.width = 352;
    t.height = 288;
    const QString package = MakeTemplatePackage(work.path(), t);
    const QString photo = MakePhoto(path(QStringLiteral("photo.jpg")), 400, 300, QColor(240, 200, 40));
    // A folder of one song and its lyrics, dropped as a folder.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("music"))));
    const QString song = MakeTone(path(QStringLiteral("music/song.mp3")), {.seconds = 1.0});
    const QString lyric = WriteText(path(QStringLiteral("music/song.lrc")), "[00:00.10]line 0\n");
    const QString notes = WriteText(path(QStringLiteral("notes.txt")), "notes");
    const QString fake = WriteText(path(QStringLiteral("fake.jpg")), "not a picture");

    ShownWindows shown;
    // Dropped over the preview area, the kinds in the reverse of their import order.
    ASSERT_TRUE(drop({path(QStringLiteral("music")), notes, photo, fake, package}));
    ASSERT_TRUE(WaitFor([&] { return project.form8.suiListView2.count() == 1; }, 30000));

    EXPECT_EQ(shown.names, (QStringList{QStringLiteral("TForm2"), QStringLiteral("TForm5"),
                                        QStringLiteral("TForm10"), QStringLiteral("TForm11")}))
        << shown.names.join(' ').toStdString();
    ASSERT_GE(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("导入文件"));
    EXPECT_EQ(dialogs.messages[0].text.split(QLatin1Char('\n')).mid(1),
              (QStringList{native(notes), native(fake)}));
    EXPECT_EQ(dialogs.messages.size(), 1) << dialogs.messages.last().text.toStdString();

    // The photo came after the template, so it was assigned to its slot and fitted.
    ASSERT_EQ(project.moban_suiListView.count(), 1);
    EXPECT_EQ(project.moban_suiListView.subItem(0, TemplateColumn::PackagePath), package);
    ASSERT_EQ(project.daoruzhaopian_suiListView.count(), 1);
    ASSERT_EQ(project.zhaopiandaxiao_suiListView.count(), 1);
    EXPECT_EQ(project.zhaopiandaxiao_suiListView.subItemInt(0, SlotColumn::Photo), 1);
    EXPECT_NE(project.zhaopiandaxiao_suiListView.subItemInt(0, SlotColumn::Fitted), 0);
    ASSERT_EQ(project.form7.suiListView2.count(), 1);
    EXPECT_EQ(project.form7.suiListView4.caption(0), song);
    ASSERT_EQ(project.form8.suiListView4.count(), 1);
    EXPECT_EQ(project.form8.suiListView4.caption(0), lyric);
    // The main window sums them up as after the menu entries.
    EXPECT_EQ(rows("suiListView1"), 1);
    EXPECT_EQ(rows("suiListView2"), 1);
    EXPECT_EQ(rows("suiListView3"), 1);
    EXPECT_EQ(rows("suiListView4"), 1);
}

TEST_F(MainWindowDropTest, LyricsGoWithTheSongOfTheirNameAndSongsWithoutAreNamed) {
    // A folder as a file manager shows it (track 2 before track 10), one song without lyrics.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("music"))));
    const auto song = [&](int n) {
        return MakeTone(path(QStringLiteral("music/track %1.mp3").arg(n)), {.seconds = 0.5});
    };
    const auto lyric = [&](int n) {
        return WriteText(path(QStringLiteral("music/track %1.lrc").arg(n)), "[00:00.10]line\n");
    };
    const QString s1 = song(1), s2 = song(2), s3 = song(3), s10 = song(10);
    const QString l1 = lyric(1), l3 = lyric(3), l10 = lyric(10);

    ASSERT_TRUE(drop({path(QStringLiteral("music"))}));
    ASSERT_TRUE(WaitFor([&] { return project.form8.suiListView2.count() == 3; }, 30000));
    ASSERT_TRUE(WaitFor([&] { return dialogs.messages.size() == 1; }));
    const auto captions = [](const TextTable& t) {
        QStringList c;
        for (int row = 0; row < t.count(); ++row)
            c << t.caption(row);
        return c;
    };
    // Lyric i goes with song i: the song without lyrics comes after the others.
    EXPECT_EQ(captions(project.form7.suiListView4), (QStringList{s1, s3, s10, s2}));
    EXPECT_EQ(captions(project.form8.suiListView4), (QStringList{l1, l3, l10}));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("导入文件"));
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(QStringLiteral(":\n") + native(s2)))
        << dialogs.messages[0].text.toStdString();
}

TEST_F(MainWindowDropTest, PhotosWithoutTemplatesGetTheMenuEntrysMessage) {
    const QString photo = MakePhoto(path(QStringLiteral("photo.png")), 300, 200, QColor(20, 200, 40));
    Click(Find(form1(), "Label7_anniumingcheng")); // the menu entry, for its message
    ASSERT_EQ(dialogs.messages.size(), 1);
    const RecordingDialogs::Message menu = dialogs.messages[0];
    dialogs.messages.clear();

    ShownWindows shown;
    ASSERT_TRUE(drop({photo}, QPoint(100, 100))); // over the template list
    ASSERT_TRUE(WaitFor([&] { return dialogs.messages.size() == 1; }));
    EXPECT_EQ(dialogs.messages[0].caption, menu.caption);
    EXPECT_EQ(dialogs.messages[0].text, menu.text);
    EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(' ').toStdString();
    EXPECT_EQ(project.daoruzhaopian_suiListView.count(), 0);
}

TEST_F(MainWindowDropTest, OnlyLocalFilesAreTakenAndOnlyWhenTheImportsAreUsable) {
    const QString lyric = WriteText(path(QStringLiteral("a.lrc")), "[00:01]a\n");
    EXPECT_FALSE(drop({QStringLiteral("https://example.org/a.lrc")}));
    // A drag that can only move would have its source delete the files.
    EXPECT_FALSE(drop({lyric}, QPoint(480, 250), Qt::MoveAction));
    // While the album preview plays, the import entries are disabled and so is dropping.
    for (HotLabel* entry :
         form1()->findChildren<HotLabel*>(QRegularExpression(QStringLiteral("anniumingcheng$"))))
        entry->setEnabled(false);
    EXPECT_FALSE(drop({lyric}));
    for (HotLabel* entry :
         form1()->findChildren<HotLabel*>(QRegularExpression(QStringLiteral("anniumingcheng$"))))
        entry->setEnabled(true);
    // A drop of nothing importable only names what it was given.
    const QString notes = WriteText(path(QStringLiteral("notes.txt")), "notes");
    ShownWindows shown;
    ASSERT_TRUE(drop({notes}));
    ASSERT_TRUE(WaitFor([&] { return dialogs.messages.size() == 1; }));
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(native(notes)));
    EXPECT_TRUE(shown.names.isEmpty());
    EXPECT_EQ(project.form8.suiListView2.count(), 0);
}

} // namespace
} // namespace lumivex::test
