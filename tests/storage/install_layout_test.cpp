#include "storage/data_install.h"
#include "storage/install_layout.h"
#include "support/build_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace lumivex;

namespace {

// A build tree is laid out as an install is: the data beside bin/, not in the sources.
TEST(InstallLayout, ABuildFindsItsDataBesideItsOwnFolder) {
    ASSERT_FALSE(RunningInstalled());
    const QString bin = QCoreApplication::applicationDirPath();
    EXPECT_EQ(SuppliedDataFolder(), QDir::cleanPath(bin + QStringLiteral("/../data")));
    const QString root = BuiltInDataSource();
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/vardex/vaxo/l_s_2/l_s_2.dll")).isFile())
        << root.toStdString();
    EXPECT_NE(QDir::cleanPath(root), QDir::cleanPath(test::SourceDir() + QStringLiteral("/data/root")));
    EXPECT_EQ(ProgramFolder(QStringLiteral("/any/drive")), bin + QLatin1Char('/'));
}

} // namespace
