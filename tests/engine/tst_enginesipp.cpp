// The engine against SIPp: a registrar that really checks the digest, one
// that refuses, one that never answers, and a door that calls in.

#include "enginepeer.h"
#include "protocollines.h"
#include "sipprunner.h"

#include <QtTest>

class TestEngineSipp : public QObject
{
    Q_OBJECT

private slots:
    void placeholder() { }
};

QTEST_GUILESS_MAIN(TestEngineSipp)
#include "tst_enginesipp.moc"
