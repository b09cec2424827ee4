#include "app/qtapplication.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

// The benchmark draws off-screen only and never touches the user's settings.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray home = qgetenv("TMPDIR").isEmpty() ? QByteArray("/tmp") : qgetenv("TMPDIR");
    qputenv("XDG_CONFIG_HOME", home + "/vespera-bench-config");
    QtApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
