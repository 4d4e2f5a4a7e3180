// What the native console adds to the managers' shared selection checks: the e-mail right after the
// authorisation, and the cancellation check on the console's rows with the return occurrences read from the
// database and no SCAN rule.
#include "edoc_native/core/SelecaoNFeNativo.h"

#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_native;

namespace {

NFeSelecionada nfe(int id, const char *situacao, int forma = 1)
{
    NFeSelecionada n;
    n.id_nota_fiscal = id;
    n.numero_documento = QString::number(id);
    n.situacao = QString::fromLatin1(situacao);
    n.forma_emissao = forma;
    n.numero_recibo = QStringLiteral("REC%1").arg(id);
    return n;
}

TEST(SelecaoNFeNativo, EmailRightAfterTheAuthorisationChecksNothing)
{
    const QString recusa = QString::fromUtf8("Para a(s) nota(s) 12 selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de "
                                             "notas fiscais Autorizadas ou Canceladas! ");
    EXPECT_EQ(verificaSelecaoReenviarEmail({nfe(11, "C"), nfe(12, "D")}, false).value_or(QString()), recusa);
    EXPECT_FALSE(verificaSelecaoReenviarEmail({nfe(11, "C"), nfe(12, "D")}, true).has_value());
    EXPECT_FALSE(verificaSelecaoReenviarEmail({}, true).has_value());
    EXPECT_EQ(verificaSelecaoReenviarEmail({}, false).value_or(QString()), QString::fromUtf8("Atenção! Selecione uma nota para prosseguir! "));
}

// NF-e 31's order 631 has a return report with an item; the other NF-e have no outgoing note.
TEST(SelecaoNFeNativo, CancellationOfTheConsolesRows)
{
    test::FreshDatabase banco = test::freshDatabase();
    db::Connection &c = *banco.connection;
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, ID_NOTA_FISCAL) "
                             "VALUES (331, 1, 631, 31)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO) VALUES (1, 631)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, "
                             "SEQUENCIAL_PRODUTO) VALUES (1, 1, 80)"));
    const QString ocorrencia = QString::fromUtf8("Nota fiscal [00000031] \rcontem Ocorrencia de Devolução não podendo ser cancelada!");

    // The occurrence is announced and left out; the others go to the cancellation with their own rows, the
    // one sent in SCAN too (the mode box offers no SCAN to change to).
    VerificacaoCancelamento v = verificaSelecaoCancelamento(c, {nfe(40, "A"), nfe(31, "A"), nfe(41, "A", 3)}, false, false);
    EXPECT_EQ(v.informacoes, QStringList{ocorrencia});
    EXPECT_EQ(v.aviso, QString());
    ASSERT_EQ(v.notas.size(), 2u);
    EXPECT_EQ(v.notas[0].id_nota_fiscal, 40);
    EXPECT_EQ(v.notas[1].id_nota_fiscal, 41);
    EXPECT_EQ(v.notas[1].numero_recibo, QStringLiteral("REC41"));

    // Refused numbers joined by "," in the selection's order; nothing to cancel.
    v = verificaSelecaoCancelamento(c, {nfe(42, "D"), nfe(40, "A"), nfe(43, "P")}, false, false);
    EXPECT_EQ(v.aviso,
              QString::fromUtf8("Não é permitido o cancelamento da(s) nota(s) 42,43 pois somente é permitido o cancelamento de notas fiscais Autorizadas! "));
    EXPECT_TRUE(v.notas.empty());

    v = verificaSelecaoCancelamento(c, {nfe(31, "A")}, false, false);
    EXPECT_EQ(v.informacoes, QStringList{ocorrencia});
    EXPECT_EQ(v.aviso, QString::fromUtf8("Atenção! Selecione uma nota para prosseguir! "));
    EXPECT_TRUE(v.notas.empty());

    v = verificaSelecaoCancelamento(c, {nfe(40, "A")}, true, false);
    EXPECT_TRUE(v.aviso.contains(QStringLiteral("SIGSIF"))) << v.aviso.toStdString();
    EXPECT_TRUE(v.notas.empty());
    v = verificaSelecaoCancelamento(c, {nfe(40, "A")}, false, true);
    EXPECT_TRUE(v.aviso.contains(QStringLiteral("Guia(s) de Recolhimento de ICMS"))) << v.aviso.toStdString();
}

} // namespace
