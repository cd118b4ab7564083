// Imports photos of 12 megapixels (4000 x 3000 JPEG, made here) through the real import-and-fitting
// window TForm5 into a template with one JPG slot per photo, and measures how live the window stays:
// the longest and the 95th-percentile time between two turns of its event loop (a 5 ms heartbeat
// timer), how often the bar was repainted and how many positions it showed. The reference, measured
// in the same run, is one full decode of one photo: the pause a window that decoded photos whole
// would make at every file.
// Usage: bench_photo_window [photos]   (default 50)
#include "model/project.h"
#include "model/table_columns.h"
#include "photos/photo_fitting_window.h"
#include "storage/paths.h"
#include "support/recording_dialogs.h"
#include "support/temp_drive.h"
#include "support/template_rows.h"
#include "support/test_photos.h"
#include "uikit/shell_context.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

using namespace lumivex;

namespace {

class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

    // Ten different photos, each under several names: every file is still decoded on its own.
    QTemporaryDir folder;
    const int distinct = std::min(count, 10);
    QStringList files;
    for (int i = 0; i < distinct; ++i) {
        const QString path =
            folder.filePath(QStringLiteral("photo%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        writer.write(test::CameraPhoto(i));
        files << path;
    }
    for (int i = distinct; i < count; ++i) {
        const QString path =
            folder.filePath(QStringLiteral("photo%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
        QFile::copy(files[i % distinct], path);
        files << path;
    }
    std::printf("%d photos of 4000 x 3000, %.1f MB of JPEG each\n", count, QFileInfo(files[0]).size() / 1e6);

    // Reference: one full decode of one photo.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < distinct; ++i)
        (void)QImage(files[i]);
    const double fullDecodeMs = timer.nsecsElapsed() / 1e6 / distinct;

    test::TempDrive drive;
    Project project;
    drive.prepare(project);
    test::AddTemplateWithSlots(project, test::JpgSlots(count, 400, 300));
    test::RecordingDialogs dialogs;
    ShellContext context(project, dialogs);
    TForm5 window(context);
    PaintCounter paints;
    window.progressBar()->installEventFilter(&paints);
    std::set<int> positions;
    QObject::connect(window.progressBar(), &QProgressBar::valueChanged, [&](int v) { positions.insert(v); });

    std::vector<double> gaps;
    QElapsedTimer sinceBeat;
    QTimer heartbeat;
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        gaps.push_back(sinceBeat.nsecsElapsed() / 1e6);
        sinceBeat.restart();
    });
    window.setFiles(files);
    window.resetProgress(100);
    window.Timer1->start();
    timer.restart();
    sinceBeat.start();
    heartbeat.start();
    window.exec();
    heartbeat.stop();
    const double totalS = timer.nsecsElapsed() / 1e9;

    int fitted = 0;
    for (int i = 0; i < project.zhaopiandaxiao_suiListView.count(); ++i)
        fitted += project.zhaopiandaxiao_suiListView.subItem(i, SlotColumn::Fitted) == QLatin1String("1");
    std::sort(gaps.begin(), gaps.end());
    const double longest = gaps.empty() ? totalS * 1000 : gaps.back();
    const double p95 = gaps.empty() ? longest : gaps[gaps.size() * 95 / 100];
    std::printf("imported %d, fitted %d slots, %d messages, %.2f s in all (%.3f s per photo)\n",
                project.daoruzhaopian_suiListView.count(), fitted, int(dialogs.messages.size()), totalS,
                totalS / count);
    std::printf("full decode of one photo      %8.1f ms (reference)\n", fullDecodeMs);
    std::printf("longest event-loop gap        %8.1f ms   %.3f x full decode\n", longest,
                longest / fullDecodeMs);
    std::printf("95th-percentile gap           %8.1f ms   %.3f x full decode\n", p95, p95 / fullDecodeMs);
    std::printf("event-loop turns %zu, bar repaints %d, bar positions %zu of %d\n", gaps.size(),
                paints.paints, positions.size(), count * 2 + 1);
    std::printf("aim: longest gap < 0.5 x full decode; the bar shows every position\n");
    return 0;
}
