// What the referenced-documents dialog's look-ups offer on the backend under test: only documents the
// save would take.
#include "items/core/DocumentosReferenciados.h"
#include "platform/db/ResultSet.h"
#include "tests/items/core/DocumentosFixture.h"

using namespace korva;
using namespace korva::items;

namespace {

using PesquisasDocumentos = test::DocumentosFixture;

QList<int> oferecidos(db::Connection &c, const PesquisaDocumento &p)
{
    db::Params params = p.params;
    const db::ResultSet r = c.query(QStringLiteral("SELECT * FROM (") + p.sql + QStringLiteral(") X"), params);
    QList<int> chaves;
    for (int i = 0; i < r.rowCount(); ++i)
        chaves << r.value(i, p.resultado - 1).toInt();
    std::sort(chaves.begin(), chaves.end());
    return chaves;
}

TEST_F(PesquisasDocumentos, TheEntryInvoiceLookUpLeavesOutItselfCancelledAndReferencedInvoices)
{
    nota(103, 4402, 701, QStringLiteral("A"));
    nota(104, 4403, 701, QStringLiteral("R")); // denied
    insert(QStringLiteral("KORVA_MAT.FORNECEDOR"), {{"CODIGO_FORNECEDOR", 705}, {"RAZAO_SOCIAL", QStringLiteral("Outro")}, {"CGC", QStringLiteral("55444333000122")}});
    nota(105, 4404, 705, QStringLiteral("A"));
    const NotaReferenciadora n = referenciadora("NE");
    EXPECT_EQ(oferecidos(conn(), pesquisaNotaEntradaReferenciada(n, QString())), (QList<int>{101, 103, 105}));
    EXPECT_EQ(oferecidos(conn(), pesquisaNotaEntradaReferenciada(n, QStringLiteral("12345678000199"))), (QList<int>{101, 103}));
    ASSERT_EQ(gravaDocumentoReferenciado(conn(), n, {{"NOTA_ENTRADA_RELACIONADA", 103}}), 1);
    EXPECT_EQ(oferecidos(conn(), pesquisaNotaEntradaReferenciada(n, QString())), (QList<int>{101, 105}));
}

TEST_F(PesquisasDocumentos, TheCteLookUpOffersThePartnersAuthorisedCteNotTakenByAnotherInvoice)
{
    insert(QStringLiteral("KORVA_FIS.CTE"), {{"ID_CTE", 10}, {"SITUACAO", QStringLiteral("C")}, {"NUMERO_DOCUMENTO", QStringLiteral("7789")}, {"ID_ENTIDADE_TOMADOR", 70}});
    insert(QStringLiteral("KORVA_FIS.CTE"), {{"ID_CTE", 11}, {"SITUACAO", QStringLiteral("A")}, {"NUMERO_DOCUMENTO", QStringLiteral("7790")}, {"ID_ENTIDADE_REMETENTE", 70}});
    insert(QStringLiteral("KORVA_FIS.CTE"), {{"ID_CTE", 12}, {"SITUACAO", QStringLiteral("A")}, {"NUMERO_DOCUMENTO", QStringLiteral("7791")}, {"ID_ENTIDADE_EMITENTE", 80}});
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"), {{"ID_NOTA_ENTRADA_DOCUMENTOS", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 101}, {"TIPO", QStringLiteral("C")}, {"ID_CTE", 11}});
    EXPECT_EQ(oferecidos(conn(), pesquisaCte(conn(), referenciadora("CT"))), (QList<int>{9}));
}

} // namespace
