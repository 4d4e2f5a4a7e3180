/*
 * Checks the search list of payable titles against a prepared database: which titles a search
 * returns and what its calculated columns show. SetUp stores four titles that differ in number,
 * value and due date. The tests then reach them through busca, which builds and binds the search
 * statement, or through abreLista, which opens one title by its key. Both work on the fixture's
 * shared lista. SQLTituloPagar takes no arguments, so a field criterion has to be in pesquisa
 * before busca is called, and rows changed with exec have to be changed before the reading that
 * should show it.
 */
#include "tests/payables/core/PayablesFixture.h"

#include "platform/dataset/Field.h"
#include "platform/formats/Numbers.h"

using namespace korva::payables;
using namespace korva;

namespace {

class TituloPagarLista : public test::PayablesFixture
{
protected:
    // Three of the numbers hold ABC at different places, so searches for containing, starting with
    // and ending with ABC give different results, and OUTRO never matches. The values rise from
    // 100 to 400 with the keys, so a comparison on the value cuts the set at a known place.
    void SetUp() override
    {
        PayablesFixture::SetUp();
        // Open and not due, open and overdue, settled.
        titulo(11, QStringLiteral("XABCX"), 100, test::kHoje.addDays(5));
        titulo(12, QStringLiteral("ABCX"), 200, test::kHoje.addDays(-3));
        // The last argument is the settlement date. This title was settled a day after it fell
        // due, so its due date is past and it must still count as settled, not as overdue.
        titulo(13, QStringLiteral("XABC"), 300, test::kHoje.addDays(-10), QStringLiteral("D"), 1, QDateTime(test::kHoje.addDays(-9), QTime(0, 0)));
        titulo(14, QStringLiteral("OUTRO"), 400, test::kHoje.addDays(1));
    }

    // Runs the list's search as the window does: the design statement, the filters, then the opening.
    QStringList busca(const QString &aberto, const QString &liquidado, const QString &vencido, const QVariant &empresa = 0)
    {
        // Key 0 serves just to get the dataset created on the first search; the statement it
        // opened with is replaced below.
        if (!lista)
            abreLista(0);
        // The dataset is closed before its text changes, and the parameters are bound after the
        // new text is set because they belong to that statement. Closing here also means that a
        // search that fails before Open leaves the list inactive.
        lista->Close();
        lista->SQL().SetText(SQLTituloPagar());
        ParametrosTituloPagar(*lista, empresa, 0, aberto, liquidado, vencido, 0);
        lista->Open();
        QStringList out;
        for (lista->First(); !lista->Eof(); lista->Next())
            out << lista->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
        // Sorted so that the expected lists can be written alphabetically; the order of the rows
        // themselves is not checked here.
        out.sort();
        return out;
    }
    QString linhaDoBloco(const QString &bloco) const
    {
        for (const QString &l : lista->SQL().Text().split(QLatin1Char('\n')))
            if (l.contains(QStringLiteral("/*") + bloco + QStringLiteral("(I)*/")))
                return l;
        return {};
    }
};

TEST_F(TituloPagarLista, SituationFlagsPickTheBlocks)
{
    // The three letters are the flags for open, settled and overdue, in that order. Open alone
    // leaves out the overdue ABCX, so SNN gives two titles and SNS three. With no flag set,
    // nothing is filtered: NNN gives the same four titles as SSS.
    const struct
    {
        const char *flags;
        QStringList titulos;
    } casos[] = {
        {"SNN", {"OUTRO", "XABCX"}},
        {"SSN", {"OUTRO", "XABC", "XABCX"}},
        {"SNS", {"ABCX", "OUTRO", "XABCX"}},
        {"NSN", {"XABC"}},
        {"NSS", {"ABCX", "XABC"}},
        {"NNS", {"ABCX"}},
        {"SSS", {"ABCX", "OUTRO", "XABC", "XABCX"}},
        {"NNN", {"ABCX", "OUTRO", "XABC", "XABCX"}},
    };
    for (const auto &caso : casos) {
        const QString f = QString::fromLatin1(caso.flags);
        SCOPED_TRACE(caso.flags);
        EXPECT_EQ(busca(f.mid(0, 1), f.mid(1, 1), f.mid(2, 1)), caso.titulos);
    }
}

TEST_F(TituloPagarLista, OneFieldSearchBindsThePatternAndComparesWithLike)
{
    // The second column is the value expected in the bound parameter, not the typed text. For "="
    // the value stays a plain ABC, which equals none of the four numbers, so the result is empty.
    const struct
    {
        const char *operador;
        const char *valor;
        QStringList titulos;
    } casos[] = {
        {"Contendo", "%ABC%", {"ABCX", "XABC", "XABCX"}},
        {"Iniciado", "ABC%", {"ABCX"}},
        {"Finalizado", "%ABC", {"XABC"}},
        {"=", "ABC", {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.operador);
        // The typed text has blanks around it and is in lower case; it must be trimmed and put in
        // upper case before the percent signs are added, so " abc " with Contendo is bound as
        // %ABC%.
        pesquisa = {0, QString::fromLatin1(caso.operador), CaixaPesquisa::Maiusculas, QStringLiteral(" abc ")};
        EXPECT_EQ(busca(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S")), caso.titulos);
        EXPECT_EQ(lista->ParamByName(QStringLiteral("NUMERO_TITULO")).Value().toString(), QString::fromLatin1(caso.valor));
        const QString linha = linhaDoBloco(QStringLiteral("CRITERIO-00"));
        // Operators longer than two characters are the worded ones and become LIKE; symbols such
        // as "=" go into the statement as they are.
        EXPECT_TRUE(linha.contains(QStringLiteral("NUMERO_TITULO ") + (QString::fromLatin1(caso.operador).size() > 2 ? QStringLiteral("LIKE") : QString::fromLatin1(caso.operador)) +
                                   QStringLiteral(" :NUMERO_TITULO")))
            << linha.toStdString();
        // The typed text never enters the statement.
        EXPECT_FALSE(lista->SQL().Text().contains(QStringLiteral("ABC")));
    }
    // The case option decides how the letters are bound: Minusculas turns AbC into abc, while
    // Identico keeps it as typed.
    EXPECT_EQ(ValorPesquisa(QStringLiteral("AbC"), QStringLiteral("Contendo"), CaixaPesquisa::Minusculas), QStringLiteral("%abc%"));
    EXPECT_EQ(ValorPesquisa(QStringLiteral("AbC"), QStringLiteral("Iniciado"), CaixaPesquisa::Identico), QStringLiteral("AbC%"));
}

TEST_F(TituloPagarLista, NumberAndDateFieldsCompareAndRefuseAPattern)
{
    // The value is typed with a decimal comma. From 250 upwards, the titles of 300 and 400 remain.
    pesquisa = {9, QStringLiteral(">="), CaixaPesquisa::Maiusculas, QStringLiteral("250,00")};
    EXPECT_EQ(busca(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S")), (QStringList{"OUTRO", "XABC"}));
    pesquisa = {7, QStringLiteral("<"), CaixaPesquisa::Maiusculas, QStringLiteral("18/03/2026")};
    EXPECT_EQ(busca(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S")), (QStringList{"ABCX", "XABC"}));
    // A pattern operator on a number field is refused with a ConvertError instead of being sent as
    // LIKE.
    pesquisa = {9, QStringLiteral("Contendo"), CaixaPesquisa::Maiusculas, QStringLiteral("250")};
    EXPECT_THROW(busca(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S")), formats::ConvertError);
    EXPECT_FALSE(lista->Active());
    EXPECT_EQ(OperadoresPesquisa(9).first(), QStringLiteral("="));
    EXPECT_EQ(OperadoresPesquisa(0).size(), 9);
}

TEST_F(TituloPagarLista, OneTitleByKeyWhateverTheSituationButStillByUserAndSpecies)
{
    abreLista(13); // settled: no situation block applies with CHAVE set
    ASSERT_EQ(lista->RecordCount(), 1);
    EXPECT_EQ(lista->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("XABC"));
    // SITUACAO says Pendente although the title is settled, so this column cannot be used to tell
    // whether a title was paid.
    EXPECT_EQ(lista->FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("Pendente"));
    EXPECT_EQ(lista->FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).AsString(), QStringLiteral("Curtume Vale Verde Ltda"));
    // A species the user may not use.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_ESPECIE_TITULO = 3 WHERE SEQUENCIAL_TITULO_PAGAR = 13"));
    EXPECT_TRUE(abreLista(13).IsEmpty());
    // Another user's title, for a user who may not see other users' titles.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET USUARIO_CRIACAO = 'OUTRO' WHERE SEQUENCIAL_TITULO_PAGAR = 12"));
    // The title of another user is still found at this point; it disappears once the employee's
    // VISUALIZAR_TITULO_PAGAR is 0, so that setting decides and not the creator alone.
    EXPECT_EQ(abreLista(12).RecordCount(), 1);
    exec(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET VISUALIZAR_TITULO_PAGAR = 0"));
    EXPECT_TRUE(abreLista(12).IsEmpty());
}

TEST_F(TituloPagarLista, CompanyFilterAndPermittedCompanies)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET CODIGO_EMPRESA = 3 WHERE SEQUENCIAL_TITULO_PAGAR = 11"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET CODIGO_EMPRESA = 2 WHERE SEQUENCIAL_TITULO_PAGAR = 14"));
    // Company 0 means no single company was chosen, yet the user's permitted companies still
    // apply: title 14, moved to company 2, drops out, while title 11 in company 3 stays.
    EXPECT_EQ(busca(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S")), (QStringList{"ABCX", "XABC", "XABCX"}));
    EXPECT_EQ(busca(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), 3), (QStringList{"XABCX"}));
}

TEST_F(TituloPagarLista, ValuesOfTheListComeFromTheTitlePackage)
{
    // 12 is three days overdue: MULTA 20 and MORA_DIARIA 1.5 give 200 + 20 + 4.5; a payment of 50 leaves 174.5.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET MULTA = 20, MORA_DIARIA = 1.5 WHERE SEQUENCIAL_TITULO_PAGAR = 12"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA, VALOR_BRUTO) VALUES (1, 12, :D, 50)"),
         {{QStringLiteral("D"), QDateTime(test::kHoje.addDays(-1), QTime(16, 0))}});
    abreLista(12);
    FormataTituloPagar(*lista);
    // The open value is the title less its payments, 200 - 50, without fine or interest; the
    // updated value below adds both.
    EXPECT_DOUBLE_EQ(lista->FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat(), 150);
    EXPECT_DOUBLE_EQ(lista->FieldByName(QStringLiteral("VALOR_ATUALIZADO")).AsFloat(), 174.5);
    EXPECT_EQ(lista->FieldByName(QStringLiteral("VALOR_ATUALIZADO")).DisplayText(), QStringLiteral("174,50"));
    EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(12) FROM DUAL")).toDouble(), 50);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT KORVA_FIN.DESCRICAO_TITULO(12) FROM DUAL")).toString(), QStringLiteral("Curtume Vale Verde Ltda"));
    exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET BLOQUEADO = 1 WHERE CODIGO_FORNECEDOR = 701"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT KORVA_MAT.SITUACAO_FORNECEDOR(701) FROM DUAL")).toString(), QStringLiteral("B"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT KORVA_MAT.SITUACAO_FORNECEDOR(702) FROM DUAL")).toString(), QStringLiteral("I"));
    // The quotation of the latest day on or before the date asked.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR) VALUES (2, :A, 5.1), (2, :B, 5.3)"),
         {{QStringLiteral("A"), QDateTime(QDate(2026, 3, 10), QTime(0, 0))}, {QStringLiteral("B"), QDateTime(QDate(2026, 3, 17), QTime(0, 0))}});
    // Asks at 11:00 while the quotations are stored at midnight, so a quotation of the same day
    // must count whatever the hour.
    const auto cotacao = [&](QDate d) {
        return c->scalar(QStringLiteral("SELECT KORVA_FIN.VALOR_INDICE(2, :D) FROM DUAL"), {{QStringLiteral("D"), QDateTime(d, QTime(11, 0))}});
    };
    // The 16th lies between the two quotations and takes the one of the 10th. A date before the
    // first quotation gives null, not zero.
    EXPECT_DOUBLE_EQ(cotacao(QDate(2026, 3, 16)).toDouble(), 5.1);
    EXPECT_DOUBLE_EQ(cotacao(QDate(2026, 3, 17)).toDouble(), 5.3);
    EXPECT_TRUE(cotacao(QDate(2026, 3, 9)).isNull());
}

// The payment columns: one value when every payment (or modality row) agrees, "DIVERSOS" / "DIVERSAS"
// when they differ, 0 without payments. 11: two payments through bank 341's account 100 and bank 1's
// account 200; 12: one payment through 341 with cheque 000123 of species 3; 14: none.
TEST_F(TituloPagarLista, PaymentColumnsTellOneValueOrSeveral)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (10, 341, 1234), (20, 1, 4321)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (100, 10, '98765'), (200, 20, '55555')"));
    // Movements 500 and 502 share an account and a document, while 501 differs in both. A payment
    // reaches its bank, agency and account through its movement.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO) "
                        "VALUES (500, 100, 3, '000123'), (501, 200, 3, '000124'), (502, 100, 3, '000123')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, VALOR_BRUTO, SEQUENCIAL_MOVIMENTO_BANCARIO) "
                        "VALUES (1, 11, 50, 500), (2, 11, 50, 501), (3, 12, 80, 502)"));
    // The modality has its own rows, independent of the payments: title 12 has one payment but two
    // modality rows, and as both say Boleto the column shows it once.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, DESCRICAO_MODALIDADE, VALOR) "
                        "VALUES (1, 11, 'Boleto', 50), (2, 11, 'PIX', 50), (3, 12, 'Boleto', 40), (4, 12, 'Boleto', 40)"));
    // The document column puts the movement's species in brackets before the number, as in (3)
    // 000123. Title 14 shows "0" in the bank columns but an empty modality.
    const struct
    {
        int titulo;
        const char *modalidade, *banco, *agencia, *conta, *documento;
    } casos[] = {
        {11, "DIVERSAS", "DIVERSOS", "DIVERSAS", "DIVERSAS", "DIVERSOS"},
        {12, "Boleto", "341", "1234", "98765", "(3) 000123"},
        {14, "", "0", "0", "0", "0"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.titulo);
        abreLista(caso.titulo);
        ASSERT_EQ(lista->RecordCount(), 1);
        EXPECT_EQ(lista->FieldByName(QStringLiteral("DESCRICAO_MODALIDADE_PAGAMENTO")).AsString(), QString::fromUtf8(caso.modalidade));
        EXPECT_EQ(lista->FieldByName(QStringLiteral("CODIGO_BANCO_PAGAMENTO")).AsString(), QString::fromUtf8(caso.banco));
        EXPECT_EQ(lista->FieldByName(QStringLiteral("CODIGO_AGENCIA_PAGAMENTO")).AsString(), QString::fromUtf8(caso.agencia));
        EXPECT_EQ(lista->FieldByName(QStringLiteral("NUMERO_CONTA_PAGAMENTO")).AsString(), QString::fromUtf8(caso.conta));
        EXPECT_EQ(lista->FieldByName(QStringLiteral("DOCUMENTO_PAGAMENTO")).AsString(), QString::fromUtf8(caso.documento));
    }
}

} // namespace
