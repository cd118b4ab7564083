/*
 * Produces a short sample clip of a template by taking it through the ordinary steps in a
 * temporary folder: write the package, install a data tree, start a fresh project, import the
 * template and one placeholder photo per slot, then run a VCD job. Each step needs what the one
 * before it left on disk or in the project, so the order is fixed. The first failure returns an
 * error, and the temporary folder goes away with its QTemporaryDir object.
 */
#include "render/template_preview_clip.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "render/render_job.h"
#include "storage/data_install.h"
#include "storage/working_folders.h"
#include "templates/package_writer.h"
#include "templates/template_import.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>

namespace lumivex {

namespace {

// A placeholder photo at the slot's size (so the fitting keeps all of it): a soft gradient
// with its number, so each slot can be told apart. A png slot's size plays no part in its
// fitting (the photo is drawn fitted onto the canvas): there it is a 4:3 photo as wide as the canvas.
QString WritePlaceholder(const QString& dir, int number, const TemplateSource::Slot& slot) {
    const QString type = slot.type.toLower();
    const bool png = type == QLatin1String("png");
    // Slots under 64 pixels are raised to 64, which leaves room for the circle and the number.
    const int w = png ? kPngWorkingSize.width() : std::max(slot.width, 64);
    const int h = png ? kPngWorkingSize.width() * 3 / 4 : std::max(slot.height, 64);
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // Steps of 67 degrees keep neighbouring numbers apart in hue: photo 1 starts at 67, photo 2 at
    // 134, and photo 6 wraps from 402 to 42.
    const QColor a = QColor::fromHsv((number * 67) % 360, 120, 235);
    const QColor b = QColor::fromHsv((number * 67 + 40) % 360, 170, 170);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    {
        // The painter lives in its own block, so it has finished with the image before save() is
        // called.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(img.rect(), g);
        // Circle, pen and number scale with the shorter side: a 64 x 64 photo gets a radius of
        // 20.48, a 22 pixel font and the minimum pen width of 2.
        const double r = std::min(w, h) * 0.32;
        p.setPen(QPen(QColor(255, 255, 255, 200), std::max(2.0, r / 14)));
        p.drawEllipse(QPointF(w / 2.0, h / 2.0), r, r);
        QFont font;
        font.setPixelSize(std::max(8, int(r * 1.1)));
        font.setBold(true);
        p.setFont(font);
        p.drawText(img.rect(), Qt::AlignCenter, QString::number(number));
    }
    const QString path = dir + QStringLiteral("/placeholder%1.%2").arg(number).arg(type);
    // Any type other than png is written as JPEG under its own suffix; an empty path tells the
    // caller that saving failed.
    return img.save(path, png ? "PNG" : "JPG", 90) ? path : QString();
}

// Shows nothing; passes a stop request on to the running render.
class StoppableHost : public SilentJobHost {
  public:
    // Both functions may be empty. `stop` is set only while the job exists, so a yield during the
    // imports does nothing.
    std::function<bool()> stopRequested;
    std::function<void()> stop;
    void yield() override {
        if (stopRequested && stop && stopRequested())
            stop();
    }
};

} // namespace

Result<void> RenderPreviewClip(const TemplateSource& source, const QString& clipPath, int maxFrames,
                               const std::function<bool()>& stopRequested) {
    const auto fail = [&](const QString& why) { return Error{Error::Kind::Write, clipPath, why}; };
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return fail(QStringLiteral("无法建立临时文件夹"));
    const QString package = tmp.path() + QStringLiteral("/template.mpg");
    if (Result<void> written = WritePackage(source, package, QString()); !written)
        return written;

    const QString drive = tmp.path() + QStringLiteral("/drive");
    // Ends in a slash because InstallDataTree() appends folder names to it directly.
    const QString program = tmp.path() + QStringLiteral("/program/");
    if (const Result<QString> installed = InstallDataTree(drive, BuiltInDataSource(), program); !installed)
        return installed.error();
    Project project;
    project.programFolder = program;
    if (Result<void> started = RunStartup(project, drive); !started)
        return started;

    StoppableHost host;
    host.stopRequested = stopRequested;
    const TemplateImportResult imported = ImportTemplates(project, {package}, host);
    // The table decides whether the import worked: exactly one row must be there, and the frame
    // limit below relies on it being row 0.
    if (project.moban_suiListView.count() != 1)
        return fail(QStringLiteral("模板无法导入：%1").arg(imported.details().join(QStringLiteral("；"))));
    QStringList photos;
    int number = 0;
    // One photo per slot, in slot order and numbered from 1, so the number in the picture tells
    // which slot it fills.
    for (const TemplateSource::Slot& slot : source.slots) {
        const QString photo = WritePlaceholder(tmp.path(), ++number, slot);
        if (photo.isEmpty())
            return fail(QStringLiteral("无法写入预览用的示例照片"));
        photos << photo;
    }
    ImportPhotos(project, photos, host);

    // A short clip: the template's first frames only.
    if (project.moban_suiListView.subItemInt(0, TemplateColumn::Frames) > maxFrames)
        project.moban_suiListView.setSubItem(0, TemplateColumn::Frames, QString::number(maxFrames));
    QFile::remove(clipPath);
    RenderJob job(project, host);
    // The lambda refers to the local job, so it is set after the job is built and cleared once the
    // run is over.
    host.stop = [&job] { job.requestStop(); };
    const RenderJob::Result result = job.run(QStringLiteral("VCD"), clipPath);
    host.stop = nullptr;
    // Tested before ok(), so a stopped run is reported as stopped whatever else the result holds.
    if (result.stopped)
        return fail(QStringLiteral("制作已停止"));
    if (!result.ok())
        return *result.error;
    // The job reports the path it wrote; a clip under another name counts as a failure, since the
    // caller looks for clipPath.
    if (result.outputPath != clipPath)
        return fail(QStringLiteral("预览片段写成了“%1”,不是“%2”").arg(result.outputPath, clipPath));
    return {};
}

} // namespace lumivex
