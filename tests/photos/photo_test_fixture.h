/*
 * Gives photo tests a base that works on real files and list rows. GoogleTest builds a new fixture
 * object for each test and runs SetUp before the test body, so drive, project and host start
 * afresh and the helpers can count on a prepared project. Photos are written below the drive's
 * root, while thumbnails are looked up below its data root.
 */
#pragma once

#include "model/project.h"
#include "storage/paths.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"
#include "support/template_rows.h"
#include "support/test_photos.h"

#include <QDir>
#include <gtest/gtest.h>

namespace lumivex::test {

// A prepared project on a throw-away drive, with helpers to add templates and
// slots the way the template import writes them, and to make photos.
class PhotoFixture : public ::testing::Test {
  protected:
    void SetUp() override { drive.prepare(project); }

    // Adds a template row, its folder and its slots ("name:type:width:height").
    int addTemplate(const QStringList& slots) { return AddTemplateWithSlots(project, slots); }
    QString photo(const QString& name, const QByteArray& bytes) {
        return TempDrive::writeFile(drive.drive() + QStringLiteral("/photos/") + name, bytes);
    }
    QString jpegPhoto(const QString& name, QSize size = {320, 240}, QColor first = Qt::red,
                      QColor second = Qt::blue) {
        return photo(name, JpegBytes(TwoColourPicture(size, first, second)));
    }
    QString pngPhoto(const QString& name, QSize size = {320, 240}) {
        return photo(name, PngBytes(TwoColourPicture(size, Qt::green, Qt::yellow)));
    }
    // dataRoot() is joined without a slash and so has to end in one, unlike drive() in photo().
    // The extension brings its own dot: thumb(3, ".jpg") ends in "pic/pic3.jpg".
    QString thumb(int k, const QString& extension) const {
        return drive.dataRoot() + QStringLiteral("vardex/vaxo/pic/pic") + QString::number(k) + extension;
    }
    // Sorted as text, so pic10.jpg comes before pic2.jpg. A folder that does not exist gives an
    // empty list.
    QStringList thumbFolder() const {
        return QDir(drive.dataRoot() + QStringLiteral("vardex/vaxo/pic")).entryList(QDir::Files, QDir::Name);
    }
    QStringList slotColumn(int subItem) const {
        QStringList out;
        for (int i = 0; i < project.zhaopiandaxiao_suiListView.count(); ++i)
            out.append(project.zhaopiandaxiao_suiListView.subItem(i, subItem));
        return out;
    }
    QString slotFile(int templateNumber, const QString& name) const {
        return TemplateFolder(project, templateNumber) + QLatin1Char('/') + name;
    }

    // Declared first and so destroyed last: the drive outlives project and host.
    TempDrive drive;
    Project project;
    RecordingJobHost host;
};

} // namespace lumivex::test
