// lumivex-pack: makes, inspects and unpacks template packages. Its commands, options and help
// are in Interface() below.
#include "photos/photo_fitting.h"
#include "platform/command_line.h"
#include "platform/movie_player.h"
#include "platform/stop_signals.h"
#include "render/template_preview_clip.h"
#include "storage/paths.h"
#include "templates/package_reader.h"
#include "templates/package_writer.h"
#include "templates/template_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>
#include <signal.h>

using namespace lumivex;

namespace {

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

ProgramInterface Interface() {
    using O = CommandOption;
    return {
        QStringLiteral("lumivex-pack"),
        {QStringLiteral("pack SOURCE_DIR OUT.mpg [--preview CLIP.mpg | --no-preview]"),
         QStringLiteral("inspect PKG"), QStringLiteral("extract PKG DIR")},
        QStringLiteral(
            "Makes, inspects and unpacks Lumivex template packages.\n\n"
            "pack writes the template source folder SOURCE_DIR (template.json, the Lottie movie, "
            "backgrounds, "
            "songs, lyrics) into the package OUT.mpg. Without --preview the template is rendered with "
            "placeholder photos into a short MPEG clip that leads the package, so the package plays in any "
            "media player. It warns for every JPG slot that would crop a typical photo to a band.\n\n"
            "inspect prints the rows an import of PKG writes into the project lists (template number 1).\n\n"
            "extract writes the movie, pictures, songs, lyric files and preview clip of PKG into DIR."),
        {
            {{QStringLiteral("preview")},
             O::Value,
             QStringLiteral("CLIP.mpg"),
             QStringLiteral("pack: lead the package with this MPEG clip instead of a rendered one")},
            {{QStringLiteral("no-preview")}, O::Flag, {}, QStringLiteral("pack: no preview clip")},
        },
        {},
    };
}

// Reads a package; an invalid one is reported the way the program reports it.
Result<PackageInfo> readValid(const QString& path) {
    Result<PackageInfo> read = ReadPackage(path);
    if (!read) {
        err() << "导入的模板不正确."
              << "\n"
              << QStringLiteral("模板文件“%1”：%2").arg(path, read.detail()) << "\n";
        err().flush();
    }
    return read;
}

// The fitting gives a JPG slot exactly its size in the 425 x 361 crop view, so a small slot takes
// only a band of the photo. Warns for every slot that keeps less than three quarters of the width
// and of the height of a typical 4:3 or 3:4 photo.
void warnAboutCroppingSlots(const TemplateSource& source) {
    struct Shape {
        const char* name;
        QSize pixels;
    };
    const Shape shapes[] = {{"4:3", {4000, 3000}}, {"3:4", {3000, 4000}}};
    for (const TemplateSource::Slot& slot : source.slots) {
        if (slot.type.compare(QLatin1String("jpg"), Qt::CaseInsensitive) != 0)
            continue;
        for (const Shape& shape : shapes) {
            const SlotCrop crop = PredictJpgSlotCrop(shape.pixels, QSize(slot.width, slot.height));
            if (std::max(crop.keptWidth, crop.keptHeight) >= 0.75)
                continue;
            err() << QStringLiteral("lumivex-pack: 注意：照片位置 %1(%2 × %3)只留下 %4 照片宽度的 %5 %、"
                                    "高度的 %6 %;约 400 × 300(4:3)或 255 × 340(3:4)的位置能放下整张照片"
                                    "(见 docs/template_format.md)\n")
                         .arg(slot.name, QString::number(slot.width), QString::number(slot.height),
                              QLatin1String(shape.name), QString::number(qRound(crop.keptWidth * 100)),
                              QString::number(qRound(crop.keptHeight * 100)));
        }
    }
    err().flush();
}

// The input that writing `output` would destroy (the same file by identity: links and "../"
// lead to it as well as its own name); empty when there is none.
QString inputAt(const QString& output, const QStringList& inputs) {
    for (const QString& input : inputs)
        if (SameFile(input, output))
            return input;
    return {};
}

int refuseOutput(const QString& output, const QString& input) {
    err() << QStringLiteral("lumivex-pack: 写入“%1”会覆盖输入文件“%2”,请换一个名字\n").arg(output, input);
    return 1;
}

// The movie as the player will load it after import: one beyond the player's bounds makes no
// package, as no import would take it.
bool movieAccepted(const TemplateSource& source) {
    MoviePlayer player;
    const Result<void> loaded = player.setMovie(source.movieFile);
    if (loaded)
        return true;
    err() << QStringLiteral("lumivex-pack: 模板“%1”的动画无法播放：%2\n").arg(source.name, loaded.detail());
    err().flush();
    return false;
}

int pack(const CommandLine& cl, const QStringList& positional) {
    if (positional.size() != 2)
        return cl.usageError(QStringLiteral("pack needs SOURCE_DIR and OUT.mpg"));
    QString preview = cl.value(QStringLiteral("preview"));
    const bool render = !cl.isSet(QStringLiteral("no-preview"));
    const Result<TemplateSource> loaded = LoadTemplateSource(positional[0]);
    if (!loaded) {
        err() << "lumivex-pack: " << loaded.detail() << "\n";
        return 1;
    }
    const TemplateSource& source = *loaded;
    // Every file the package is made of, the manifest too, stays as it is.
    const QStringList inputs =
        QStringList{QDir(positional[0]).filePath(QLatin1String(kManifestName)), preview} +
        source.contentFiles();
    if (const QString input = inputAt(positional[1], inputs); !input.isEmpty())
        return refuseOutput(positional[1], input);
    warnAboutCroppingSlots(source);
    if (!movieAccepted(source))
        return 1;
    QTemporaryDir scratch;
    if (preview.isEmpty() && render) {
        // A movie the player cannot render still makes a package, only without its clip.
        const QString clip = scratch.path() + QStringLiteral("/preview.mpg");
        const Result<void> rendered = RenderPreviewClip(source, clip, 250, [] { return StopSignal() != 0; });
        if (rendered)
            preview = clip;
        else if (StopSignal() == 0)
            err() << QStringLiteral("lumivex-pack: 没有做成预览片段：%1\n").arg(rendered.detail());
        err().flush();
    }
    if (StopSignal() != 0) {
        err() << QStringLiteral("lumivex-pack: 收到信号 %1,已停止,没有写入任何文件\n").arg(StopSignal());
        return 128 + StopSignal();
    }
    if (const Result<void> written = WritePackage(source, positional[1], preview); !written) {
        err() << "lumivex-pack: " << written.detail() << "\n";
        return 1;
    }
    const Result<PackageInfo> read = readValid(positional[1]);
    if (!read)
        return 1;
    out() << QStringLiteral("已打包 %1：%2 个照片位置,%3 字节\n")
                 .arg(positional[1])
                 .arg(read->slots.size())
                 .arg(QFileInfo(positional[1]).size());
    return 0;
}

int inspect(const QString& path) {
    const Result<PackageInfo> read = readValid(path);
    if (!read)
        return 1;
    const TemplateRows rows = RowsForPackage(*read, QFileInfo(path).absoluteFilePath(), 1);
    const auto print = [](const char* list, const QStringList& cells) {
        out() << list << '\t' << cells.join(QLatin1Char('\t')) << '\n';
    };
    print("moban_suiListView", rows.moban);
    for (const auto& r : rows.zhaopian)
        print("zhaopian_suiListView", r);
    for (const auto& r : rows.yinyue)
        print("yinyue_suiListView", r);
    for (const auto& r : rows.lrc)
        print("lrc_suiListView", r);
    for (const auto& r : rows.zhaopiandaxiao)
        print("zhaopiandaxiao_suiListView", r);
    return 0;
}

int extract(const QString& path, const QString& dirPath) {
    const Result<PackageInfo> read = readValid(path);
    if (!read)
        return 1;
    const PackageInfo& p = *read;
    if (!QDir().mkpath(dirPath)) {
        err() << QStringLiteral("lumivex-pack: 无法建立文件夹“%1”\n").arg(dirPath);
        return 1;
    }
    const QDir dir(dirPath);
    struct Part {
        QString file;
        qint64 offset, size;
    };
    QVector<Part> parts;
    if (p.movieOffset.toLongLong() > 0)
        parts.append({QStringLiteral("preview.mpg"), 0, p.movieOffset.toLongLong()});
    parts.append({QStringLiteral("movie.json"), p.movieOffset.toLongLong(), p.movieSize.toLongLong()});
    for (const auto& i : p.images)
        parts.append({i.name.toLower() + QLatin1Char('.') + i.type.toLower(), i.offset.toLongLong(),
                      i.size.toLongLong()});
    for (const auto& s : p.songs)
        parts.append(
            {s.name + QLatin1Char('.') + s.type.toLower(), s.offset.toLongLong(), s.size.toLongLong()});
    for (const auto& l : p.lyrics)
        parts.append(
            {l.name + QLatin1Char('.') + l.type.toLower(), l.offset.toLongLong(), l.size.toLongLong()});
    // Nothing is written when a part would land on the package or on another part.
    QStringList targets;
    for (const Part& part : parts) {
        const QString target = dir.filePath(part.file);
        if (SameFile(target, path))
            return refuseOutput(target, path);
        if (targets.contains(target)) {
            err() << QStringLiteral("lumivex-pack: 模板里有两个都叫“%1”的文件\n").arg(part.file);
            return 1;
        }
        targets << target;
    }
    for (const Part& part : parts) {
        if (const Result<void> cut = CutEmbeddedFile(path, part.offset, part.size, dir.filePath(part.file));
            !cut) {
            err() << "lumivex-pack: " << cut.detail() << "\n";
            return 1;
        }
        out() << part.file << '\t' << part.size << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Rendering the preview clip draws placeholder photos with text: that needs a GUI
    // application (without a window); everything else does with a core one.
    bool renders = argc > 1 && std::strcmp(argv[1], "pack") == 0;
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--preview") == 0 || std::strncmp(argv[i], "--preview=", 10) == 0 ||
            std::strcmp(argv[i], "--no-preview") == 0)
            renders = false;
    EnsurePrivateRuntimeFolder();
    if (renders && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (renders)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    CommandLine cl(Interface());
    if (argc < 2)
        return cl.shortUsage();
    if (const std::optional<int> done = cl.parse(QCoreApplication::arguments()))
        return *done;
    const QStringList args = cl.positionalArguments();
    const QString command = args.value(0);
    if (command != QLatin1String("pack") &&
        (cl.isSet(QStringLiteral("preview")) || cl.isSet(QStringLiteral("no-preview"))))
        return cl.usageError(QStringLiteral("--preview and --no-preview belong to pack"));
    // A signal ends the packer through its normal way out, so its temporary folders go with it.
    CatchStopSignals({SIGINT, SIGTERM, SIGHUP});
    if (command == QLatin1String("pack"))
        return pack(cl, args.mid(1));
    if (command == QLatin1String("inspect"))
        return args.size() == 2 ? inspect(args[1]) : cl.usageError(QStringLiteral("inspect needs PKG"));
    if (command == QLatin1String("extract"))
        return args.size() == 3 ? extract(args[1], args[2])
                                : cl.usageError(QStringLiteral("extract needs PKG and DIR"));
    return cl.usageError(command.isEmpty() ? QStringLiteral("a command is needed: pack, inspect or extract")
                                           : QStringLiteral("unknown command '%1'").arg(command));
}
