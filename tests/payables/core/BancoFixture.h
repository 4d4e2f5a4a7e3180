#pragma once

#include "platform/core/Errors.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "tests/globals/GlobalsFixture.h"

#include <functional>
#include <memory>

namespace korva::test {

// Banks 341 and 237 as "Data_Base", and a record of any statement that is edited in memory only (the
// rules under test decide; nothing is written back).
class BancoFixture : public GlobalsFixture
{
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, HOME_PAGE) VALUES (341, 'Banco Itaú', 'www.itau.com.br'), "
                            "(237, 'Bradesco', NULL)"));
    }
    void TearDown() override
    {
        registros.clear();
        semEscrita.reset();
        GlobalsFixture::TearDown();
    }

    dataset::Query &registro(const QString &sql)
    {
        if (!semEscrita) {
            semEscrita = std::make_unique<dataset::UpdateSQL>();
            for (auto kind : {dataset::ukInsert, dataset::ukModify, dataset::ukDelete})
                semEscrita->SQL(kind).SetText(QStringLiteral("/* memory only */"));
        }
        auto q = std::make_unique<dataset::Query>();
        q->SetUpdateObject(semEscrita.get());
        q->SetCachedUpdates(true);
        q->SQL().SetText(sql);
        q->Open();
        registros.push_back(std::move(q));
        return *registros.back();
    }

    // "" when the step passes, else the messages it showed ("info:..." / "error:..."), joined by "|".
    QString recusa(const std::function<void()> &passo)
    {
        clearMessages();
        try {
            passo();
        } catch (const core::EAbort &) {
            return messages().join(QLatin1Char('|'));
        }
        return QString();
    }

    std::unique_ptr<dataset::UpdateSQL> semEscrita;
    std::vector<std::unique_ptr<dataset::Query>> registros;
};

} // namespace korva::test
