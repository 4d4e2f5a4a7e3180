#pragma once

#include "platform/dataset/Query.h"
#include "tests/globals/GlobalsFixture.h"

#include <QByteArray>

namespace korva::test {

// The module's database with scratch rows of key 77 in KORVA.CLAUSULA_IN and a company with a logo.
class DatasetRoutines : public GlobalsFixture
{
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        for (int n : {10, 20, 30})
            exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (77, :N, :C)"),
                 db::Params{{QStringLiteral("N"), n}, {QStringLiteral("C"), QStringLiteral("V%1").arg(n)}});
        exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (5, 'FRIGO', :L)"),
             db::Params{{QStringLiteral("L"), QByteArray("\x89PNG-logo", 9)}});
    }
    // An open query on the scratch rows of key 77, ordered by number, editable in the cache.
    void openList(dataset::Query &q)
    {
        q.SQL().Add(QStringLiteral("SELECT CHAVE, NUMERO, CARACTER FROM KORVA.CLAUSULA_IN"));
        q.SQL().Add(QStringLiteral("WHERE CHAVE = 77 ORDER BY NUMERO"));
        q.SetCachedUpdates(true);
        q.Open();
    }
};

} // namespace korva::test
