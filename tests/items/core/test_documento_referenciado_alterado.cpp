// Changing a stored referenced-document row of an entry invoice: replaced under its own key, its own
// document never "already related", another row's still is, and a refusal leaves the stored row as it was.
#include "items/core/DocumentosReferenciados.h"
#include "tests/items/core/DocumentosFixture.h"

using namespace korva;
using namespace korva::items;

namespace {

using DocumentoAlterado = test::DocumentosFixture;

LinhaDocumento linhaGravada(db::Connection &c, double chave)
{
    for (const LinhaDocumento &l : documentosDaNota(c, 100))
        if (l.value(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")).toDouble() == chave)
            return l;
    return {};
}

TEST_F(DocumentoAlterado, AStoredRowIsChangedUnderItsKeyAndKeepsItsOwnDocument)
{
    const NotaReferenciadora n = referenciadora("NS");
    ASSERT_EQ(gravaDocumentoReferenciado(conn(), n, {{"NUMERO_DOCUMENTO", QStringLiteral("81001")}}), 1);
    const std::vector<LinhaDocumento> antes = documentosDaNota(conn(), 100);
    ASSERT_EQ(antes.size(), 1u);
    const double chave = antes.front().value(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")).toDouble();

    // The same output invoice with a share typed in: not refused as already related, still one row.
    LinhaDocumento alterada = antes.front();
    alterada[QStringLiteral("VALOR_RATEIO")] = 12.5;
    EXPECT_EQ(gravaDocumentoReferenciado(conn(), n, alterada), 1);
    ASSERT_EQ(linhas(), 1);
    EXPECT_DOUBLE_EQ(linhaGravada(conn(), chave).value(QStringLiteral("VALOR_RATEIO")).toDouble(), 12.5);

    // Another output invoice in its place (the row's number typed anew, its key cleared): the row now
    // relates 302 of list 56, under the same key.
    alterada = linhaGravada(conn(), chave);
    alterada[QStringLiteral("NOTA_SAIDA_RELACIONADA")] = QVariant();
    alterada[QStringLiteral("SEQUENCIAL_ROMANEIO")] = QVariant();
    alterada[QStringLiteral("NUMERO_DOCUMENTO")] = QStringLiteral("81002");
    EXPECT_EQ(gravaDocumentoReferenciado(conn(), n, alterada), 1);
    ASSERT_EQ(linhas(), 1);
    const LinhaDocumento depois = linhaGravada(conn(), chave);
    EXPECT_EQ(depois.value(QStringLiteral("NOTA_SAIDA_RELACIONADA")).toInt(), 302);
    EXPECT_EQ(depois.value(QStringLiteral("SEQUENCIAL_ROMANEIO")).toInt(), 56);
}

TEST_F(DocumentoAlterado, ADocumentAnotherRowRelatesIsRefusedAndTheChangedRowStaysAsItWas)
{
    const NotaReferenciadora n = referenciadora("NS");
    ASSERT_EQ(gravaDocumentoReferenciado(conn(), n, {{"NUMERO_DOCUMENTO", QStringLiteral("81001")}}), 1);
    ASSERT_EQ(gravaDocumentoReferenciado(conn(), n, {{"NUMERO_DOCUMENTO", QStringLiteral("81002")}}), 1);
    LinhaDocumento segunda;
    for (const LinhaDocumento &l : documentosDaNota(conn(), 100))
        if (l.value(QStringLiteral("NOTA_SAIDA_RELACIONADA")).toInt() == 302)
            segunda = l;
    ASSERT_FALSE(segunda.isEmpty());
    const double chave = segunda.value(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")).toDouble();
    segunda[QStringLiteral("NOTA_SAIDA_RELACIONADA")] = 301;
    EXPECT_EQ(recusa(n, segunda), QStringLiteral("Documento já relacionado!"));
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(linhaGravada(conn(), chave).value(QStringLiteral("NOTA_SAIDA_RELACIONADA")).toInt(), 302);
}

TEST_F(DocumentoAlterado, ANewRowWithAKeyNotStoredIsAddedBesideTheOthers)
{
    // The dialog gives a new row its key before the save: it must not replace anything.
    const NotaReferenciadora n = referenciadora("NE");
    ASSERT_EQ(gravaDocumentoReferenciado(conn(), n, {{"NUMERO_DOCUMENTO", QStringLiteral("4400")}}), 1);
    EXPECT_EQ(recusa(n, {{"ID_NOTA_ENTRADA_DOCUMENTOS", 987654}, {"NUMERO_DOCUMENTO", QStringLiteral("4400")}}), QStringLiteral("Documento já relacionado!"));
    EXPECT_EQ(linhas(), 1);
}

} // namespace
