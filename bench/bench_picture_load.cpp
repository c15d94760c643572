// SPDX-License-Identifier: MIT
// Loading the computer's picture as every game does: TImage::loadFromFile reads the 73x73 BMP
// afresh, by its bare name from the working directory with a data folder set as the game sets
// one, and checks and decodes it, against the same job on stock Qt measured in the same run:
// QImage::load of the same file by the same name from the same folder. Decoding the same bytes
// already in memory with QImage::loadFromData, which reads no file, is the limit, shown beside
// it; a detail line gives the load of an installed game started elsewhere, whose picture comes
// from the data folder. Prints the median time per load of each and the ratios; asserts nothing
// about time.
//
//   TRALIKON_BENCH_LOADS  loads per run (default 2000)
//   TRALIKON_BENCH_REPS   runs of each kind, interleaved (default 5)
//   TRALIKON_PICTURES_DIR where Kamien.bmp is (default: the source tree's pictures)
#include "BenchSupport.h"

#include "Image.h"
#include "Installation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[])
{
    runWithoutDisplay();
    QApplication application(argc, argv);

    const int loads = setting("TRALIKON_BENCH_LOADS", 2000);
    const int repetitions = setting("TRALIKON_BENCH_REPS", 5);
    QString directory = qEnvironmentVariable("TRALIKON_PICTURES_DIR");
    if (directory.isEmpty())
        directory = QStringLiteral(TRALIKON_SOURCE_PICTURES);
    const QString path = directory + QStringLiteral("/Kamien.bmp");

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = file.readAll();

    const QString name = QStringLiteral("Kamien.bmp");
    const QTemporaryDir elsewhere;
    setDataFolder(directory);
    const auto loadFrom = [&](const QString& workingDirectory, TImage& image) {
        QDir::setCurrent(workingDirectory);
        image.loadFromFile(name);
    };

    TImage image;
    TImage installed;
    loadFrom(elsewhere.path(), installed);
    loadFrom(directory, image);
    QImage decoded;
    if (!decoded.loadFromData(bytes, "BMP") || image.picture() != decoded ||
        installed.picture() != decoded) {
        std::fprintf(stderr, "the ways give different pictures\n");
        return 1;
    }

    std::vector<double> fromFile;
    std::vector<double> fromDataFolder;
    std::vector<double> fromMemory;
    std::vector<double> qtFromFile;
    for (int r = 0; r < repetitions; ++r) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < loads; ++i)
            image.loadFromFile(name);
        fromFile.push_back(clock.nsecsElapsed() / 1e3 / loads);

        clock.restart();
        for (int i = 0; i < loads; ++i)
            decoded.loadFromData(bytes, "BMP");
        fromMemory.push_back(clock.nsecsElapsed() / 1e3 / loads);

        QDir::setCurrent(elsewhere.path());
        clock.restart();
        for (int i = 0; i < loads; ++i)
            installed.loadFromFile(name);
        fromDataFolder.push_back(clock.nsecsElapsed() / 1e3 / loads);
        QDir::setCurrent(directory);

        QImage loaded;
        clock.restart();
        for (int i = 0; i < loads; ++i)
            loaded.load(name, "BMP");
        qtFromFile.push_back(clock.nsecsElapsed() / 1e3 / loads);
    }

    const double ours = median(fromFile);
    const double baseline = median(qtFromFile);
    const double limit = median(fromMemory);
    const double installedLoad = median(fromDataFolder);
    std::printf("picture load: %s (%lld bytes, %dx%d), %d loads a run, median of %d\n",
                qPrintable(path), qint64(bytes.size()), decoded.width(), decoded.height(), loads,
                repetitions);
    std::printf("  %-40s %8.1f us\n", "QImage::loadFromData, no file (limit)", limit);
    std::printf("  %-40s %8.1f us\n", "QImage::load of the same file (baseline)", baseline);
    std::printf("  %-40s %8.1f us\n", "TImage::loadFromFile (the game's)", ours);
    std::printf("  %-40s %8.1f us (ratio %.3f)\n", "  the same from the data folder", installedLoad,
                installedLoad / baseline);
    char figures[64];
    std::snprintf(figures, sizeof figures, "us=%.1f from-memory=%.3f", ours, ours / limit);
    printFigure("picture-load", ours / baseline, "<=1.2",
                "QImage::load of the same file by the same name", figures);
    return 0;
}
