// The same supplier's invoice imported on SQLite and on PostgreSQL leaves the same stored values: every
// number of the rows the save writes, rounded to its column's scale on both, and the volumes' kind at the
// 60 characters its layout allows.

#include "xml_import/core/GravacaoImportacao.h"

#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Database.h"
#include "tests/support/TestBackends.h"
#include "tests/xml_import/GravacaoFixture.h"
#include "xml_import/core/ImportacaoXml.h"

#include <gtest/gtest.h>

#include <map>

using namespace korva;
using namespace korva::xml_import;

namespace {

const QString kEspecie60 = QStringLiteral("CAIXAS DE PAPELAO ONDULADO PARA EMBALAGEM DE CORTES BOVINOS.");

// The tables the save writes, each read in the order of its key.
const std::pair<const char *, const char *> kTabelas[] = {
    {"KORVA_MAT.NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA"},
    {"KORVA_MAT.ITEM_ENTRADA", "SEQUENCIAL_ITEM_ENTRADA"},
    {"KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA", "ID_OBJETO_CUSTO_ITEM_ENTRADA"},
    {"KORVA_FIN.TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR"},
};

struct Importada
{
    // "TABLE.COLUMN[row]" -> the number stored (null as NaN)
    std::map<std::string, double> numeros;
    QString especieVolumes;
    int linhas = 0;
};

// Imports the fixture of a 60-character volumes' kind (7 units in two grid rows of 100.00 and 60.00, a unit
// value of 160 / 7) on a fresh database of `backend` and reads back every number the save wrote.
Importada importaEm(db::Backend backend)
{
    test::FreshDatabase banco = test::freshDatabaseOn(backend);
    db::Database database;
    database.setDatabaseName(QStringLiteral("Data_Base"));
    database.attach(banco.connection.get());
    db::Connection &c = *banco.connection;
    core::ScopedClock relogio{[] { return QDateTime(QDate(2026, 3, 20), QTime(10, 0)); }};
    Importada r;
    {
        ImportacaoXml m;
        test::preparaGravacao(c, m, "nfe_volumes_largos.xml", 3, 4);
        m.nEspecie.clear(); // the recipient's confirmation is the authority's matter, not this comparison's
        m.NumeroNota = QStringLiteral("4567");
        core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
        d.answer(core::IDOK, QStringLiteral("Documento 4567 - Dados Importados com sucesso."));
        ServicosGravacao s;
        s.fechaNota = [](double) {};
        try {
            const double nota = gravaImportacao(m, {QStringLiteral("10/03/2026"), QStringLiteral("09/03/2026"), QStringLiteral("7"), QString(), QString()}, s).nota;
            EXPECT_GT(nota, 0);
        } catch (const core::Error &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
    for (const auto &[tabela, chave] : kTabelas) {
        const db::ResultSet rs = c.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(tabela), QLatin1String(chave)));
        r.linhas += rs.rowCount();
        for (int i = 0; i < rs.rowCount(); ++i)
            for (int col = 0; col < rs.columnCount(); ++col) {
                const db::ColumnType type = rs.columns()[col].type;
                if (type != db::ColumnType::Float && type != db::ColumnType::Integer)
                    continue;
                const QVariant v = rs.value(i, col);
                const std::string nome = std::string(tabela) + '.' + rs.columns()[col].name.toStdString() + '[' + std::to_string(i) + ']';
                r.numeros[nome] = v.isNull() ? std::nan("") : v.toDouble();
            }
    }
    r.especieVolumes = c.scalar(QStringLiteral("SELECT ESPECIE_VOLUMES FROM KORVA_MAT.NOTA_ENTRADA")).toString();
    return r;
}

TEST(GravacaoNosDoisBancos, TheSameInvoiceLeavesTheSameNumbersOnBothBackends)
{
    if (!test::postgresConfigured())
        GTEST_SKIP() << "KORVA_TEST_PG is needed to compare with PostgreSQL";
    const Importada sqlite = importaEm(db::Backend::SQLite);
    const Importada postgres = importaEm(db::Backend::PostgreSQL);

    // The volumes' kind whole on both.
    EXPECT_EQ(sqlite.especieVolumes, kEspecie60);
    EXPECT_EQ(postgres.especieVolumes, kEspecie60);

    // Every number of every row written, the same on both.
    ASSERT_GT(sqlite.linhas, 0);
    EXPECT_EQ(sqlite.linhas, postgres.linhas);
    ASSERT_EQ(sqlite.numeros.size(), postgres.numeros.size());
    for (const auto &[nome, valor] : sqlite.numeros) {
        const auto outro = postgres.numeros.find(nome);
        ASSERT_NE(outro, postgres.numeros.end()) << nome;
        if (std::isnan(valor))
            EXPECT_TRUE(std::isnan(outro->second)) << nome;
        else
            EXPECT_EQ(valor, outro->second) << nome;
    }
    // Worked out by hand: 7 units of 160.00 in all, 22.857142857142857… a unit, kept at its column's 10
    // decimals on both.
    for (const Importada *r : {&sqlite, &postgres}) {
        EXPECT_EQ(r->numeros.at("KORVA_MAT.ITEM_ENTRADA.QUANTIDADE[0]"), 7.0);
        EXPECT_EQ(r->numeros.at("KORVA_MAT.ITEM_ENTRADA.VALOR_UNITARIO[0]"), 22.8571428571);
        EXPECT_EQ(r->numeros.at("KORVA_MAT.ITEM_ENTRADA.VALOR_MERCADORIA[0]"), 160.0);
    }
}

} // namespace
