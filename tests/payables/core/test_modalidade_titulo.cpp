/*
 * Checks the payment instructions of a payable title, from the document and value rules behind
 * them to the rows stored in the database. The database tests share one title, number 70, worth
 * 1000 and owed to supplier 701. Each opens the rows with abreLinhas, which attaches the insert
 * and post handlers, fills a row field by field, and hands it to grava. There the post handler
 * completes, corrects or refuses the row, and an accepted one is written to the table, where it
 * counts towards the total for the rows that follow.
 */
#include "tests/payables/core/PayablesFixture.h"

#include "payables/core/ModalidadeTitulo.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

using namespace korva::payables;
using namespace korva;

namespace {

TEST(DocumentoFavorecido, PublishedCheckDigits)
{
    // Dots, dashes, slashes and spaces are ignored, but a wrong length is refused. The check
    // digits are modulo 11: for 529982247 the weights 10 down to 2 give 295, which leaves 9, so
    // the first digit is 11 - 9 = 2. A row of equal digits such as 111.111.111-11 satisfies that
    // arithmetic and must still be refused.
    const struct
    {
        const char *documento;
        bool cnpj, cpf;
    } casos[] = {
        {"11.222.333/0001-81", true, false}, {"11222333000181", true, false}, {"11222333000182", false, false},
        {"1122233300018", false, false},     {"00000000000000", false, false}, {"529.982.247-25", false, true},
        {"52998224725", false, true},        {"52998224715", false, false},    {"111.111.111-11", false, false},
        {"5299822472a", false, false},       {"", false, false},               {"11 222 333 0001 81", true, false},
        // CNPJs whose first 12 characters hold letters (check digits worked out by hand, each letter worth its code
        // minus 48); a CPF is digits only.
        {"12.ABC.345/01DE-35", true, false}, {"12ABC34501DE35", true, false}, {"12ABC34501DE36", false, false},
        {"12abc34501de35", false, false},    {"12ABC34501DE3A", false, false}, {"5299822472A", false, false},
    };
    // Both checks run on each document, so a valid number of one kind must also fail as the other.
    for (const auto &c : casos) {
        EXPECT_EQ(ValidaCNPJ(QString::fromLatin1(c.documento)), c.cnpj) << c.documento;
        EXPECT_EQ(ValidaCPF(QString::fromLatin1(c.documento)), c.cpf) << c.documento;
    }
}

TEST(ValorCarteira, WhatIsLeftToInstructNeverNegative)
{
    EXPECT_EQ(ValorCarteira(800, 0, false), 800.0);
    // A negative value becomes zero, and so does 800 - 900 below; what is left over is never
    // reported as a debt the other way.
    EXPECT_EQ(ValorCarteira(-5, 0, false), 0.0);
    // With the flag set the second amount is taken off the first: 800 - 300 = 500.
    EXPECT_EQ(ValorCarteira(800, 300, true), 500.0);
    EXPECT_EQ(ValorCarteira(800, 900, true), 0.0);
    // A value of zero with the flag set gives no result at all, which callers must tell apart from
    // the 0.0 of the line before.
    EXPECT_EQ(ValorCarteira(0, 300, true), std::nullopt);
}

// Holds the rows query, its update statements and the editor that the post handler talks to. The
// lambdas attached to the query point back to this object, so the query must not outlive it.
class ModalidadeTest : public test::PayablesFixture
{
protected:
    void SetUp() override
    {
        PayablesFixture::SetUp();
        // These supplier details reappear later: account type '2' is proposed on a new row, and
        // the bank, agency and PIX key are shown on rows that have none of their own.
        exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CODIGO_BANCO = 341, CODIGO_AGENCIA = 1500, DIGITO_AGENCIA = '4', "
                            "CONTA_CORRENTE_FORNECEDOR = 98765, DIGITO_CONTA_CORRENTE = '1', TIPO_PESSOA = 'J', TIPO_CONTA = '2', "
                            "TIPO_CHAVE = '02', CHAVE_PIX = 'PAGAR@CURTUME.COM.BR' WHERE CODIGO_FORNECEDOR = 701"));
        titulo(70, QStringLiteral("M-1"), 1000, test::kHoje.addDays(10));
        // The title list stays open in edit state during the test; both row handlers receive it
        // along with the rows.
        abreLista(70).Edit();
    }
    void TearDown() override
    {
        // The query goes first because it holds a plain pointer to the update object. Left to the
        // destructor the order would be the reverse, as upd is declared after linhas. Both are
        // released before the base fixture is taken down.
        linhas.reset();
        upd.reset();
        PayablesFixture::TearDown();
    }
    // Opens the rows of title 70, and may be called again in the same test to read them anew from
    // the table. The old query is then replaced before the old update object, so its pointer never
    // dangles.
    dataset::Query &abreLinhas()
    {
        linhas = std::make_unique<dataset::Query>();
        upd = std::make_unique<dataset::UpdateSQL>();
        upd->InsertSQL().SetText(SQLInsereModalidade());
        upd->ModifySQL().SetText(SQLAlteraModalidade());
        upd->DeleteSQL().SetText(SQLExcluiModalidade());
        linhas->SetUpdateObject(upd.get());
        // With cached updates Post only keeps the change in memory; the statements given to upd
        // run when grava applies the updates.
        linhas->SetCachedUpdates(true);
        linhas->SQL().SetText(SQLTituloModalidade());
        linhas->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(70);
        // The handlers are attached before any row can be appended, as the first one fills in the
        // proposed values of a new row and the second decides whether a row may be posted.
        linhas->AfterInsert = [this](dataset::DataSet &) { Q_Titulo_ModalidadeAfterInsert(*linhas, *lista, 701); };
        linhas->BeforePost = [this](dataset::DataSet &) { Q_Titulo_ModalidadeBeforePost(*linhas, *lista, &editor); };
        linhas->Open();
        return *linhas;
    }
    // Posts and stores the current row: "" when it passed, else the messages shown (the row cancelled).
    QString grava()
    {
        // Forgets the messages of earlier posts, so the returned text belongs to this one alone.
        clearMessages();
        try {
            linhas->Post();
        } catch (const core::EAbort &) {
            // A refused post must leave the row in insert or edit state. Cancelling it means that
            // a test which wants to try again has to call Append or Edit first.
            EXPECT_NE(linhas->State(), dataset::dsBrowse);
            linhas->Cancel();
            return mostrados().join(QLatin1Char('|'));
        }
        // Writes the row to the table, so that the SQL read-backs of the tests can see it, and
        // then settles the cache to keep the row from being sent again with the next one.
        linhas->ApplyUpdates();
        linhas->CommitUpdates();
        // An accepted row must also be silent; a message shown without aborting the post fails
        // here, and does not reach the caller.
        EXPECT_TRUE(mostrados().isEmpty()) << mostrados().join(QLatin1Char('|')).toStdString();
        return {};
    }
    // A new row of a PIX transfer by key through `banco`.
    void novoPix(int banco)
    {
        // Append runs the insert handler, so the values set below replace its proposals. The row
        // is complete except for the account type, and a test changes just the field it is about.
        linhas->Append();
        linhas->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(banco);
        linhas->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(QStringLiteral("45"));
        linhas->FieldByName(QStringLiteral("VALOR")).SetValue(400);
        linhas->FieldByName(QStringLiteral("TIPO_CHAVE")).SetValue(QStringLiteral("01"));
        linhas->FieldByName(QStringLiteral("CHAVE_PIX")).SetValue(QStringLiteral("+5511999998888"));
        linhas->FieldByName(QStringLiteral("FINALIDADE_DOC")).SetValue(QStringLiteral("20"));
        // The insert handler has already proposed the supplier's type '2'; without clearing it,
        // the case of a missing account type would not arise.
        linhas->FieldByName(QStringLiteral("TIPO_CONTA")).Clear();
    }
    // Counts the rows of the whole table and not just those of title 70.
    int armazenadas() { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE")).toInt(); }

    // The editor seen by the post handler. The layout name stays empty in these tests, and focos
    // counts how often the handler asks for the focus to go to the value.
    struct Editor : EditorModalidadeRegras
    {
        QString leiaute;
        int focos = 0;
        QString leiaute_pagfor() const override { return leiaute; }
        void focaValor() override { ++focos; }
    } editor;
    std::unique_ptr<dataset::Query> linhas;
    std::unique_ptr<dataset::UpdateSQL> upd;
};

TEST_F(ModalidadeTest, PixByKeyAskesForTheAccountTypeOnlyAtBank237)
{
    abreLinhas();
    novoPix(237);
    // The message lists four fields, though only the account type is absent: novoPix has filled
    // the other three.
    EXPECT_EQ(grava(), QStringLiteral("warning:Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a "
                                      "modalidade 45.\r\nFavor Verificar!"));
    EXPECT_EQ(armazenadas(), 0);
    // The same row through another bank is accepted with the account type still empty.
    novoPix(341);
    EXPECT_EQ(grava(), QString());
    EXPECT_EQ(armazenadas(), 1);
    // At 237 with the account type it passes, the type widened to two digits.
    novoPix(237);
    linhas->FieldByName(QStringLiteral("TIPO_CONTA")).SetValue(QStringLiteral("2"));
    linhas->FieldByName(QStringLiteral("VALOR")).SetValue(100);
    EXPECT_EQ(grava(), QString());
    // Read from the table and not from the row, as it is the stored form, "2" widened to "02",
    // that matters.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT TIPO_CONTA FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE CODIGO_BANCO_MODALIDADE = 237")).toString(),
              QStringLiteral("02"));
}

TEST_F(ModalidadeTest, PixKeysByType)
{
    abreLinhas();
    // Type "02" needs an e-mail address, and the sample lacks the "@". Type "03" counts characters
    // after trimming: " 52998224725 " is 13 long as typed but 11 without the spaces, so it passes,
    // while the 12 of "112223330001" do not.
    const struct
    {
        const char *tipo;
        const char *chave;
        const char *mensagem;
    } casos[] = {
        {"01", "", "warning:O tipo de chave está marcado, necessário informar a chave pix."},
        {"02", "PAGAR.CURTUME.COM.BR", "error:O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."},
        {"03", "112223330001", "error:Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."},
        {"03", " 52998224725 ", ""},
        {"03", "11222333000181", ""},
    };
    for (const auto &k : casos) {
        // Bank 341 does not ask for the account type, so only the key can be the reason for a
        // refusal.
        novoPix(341);
        // A small value, so that the rows accepted along the way never use up the 1000 of the
        // title and bring in a different message.
        linhas->FieldByName(QStringLiteral("VALOR")).SetValue(1);
        linhas->FieldByName(QStringLiteral("TIPO_CHAVE")).SetValue(QString::fromLatin1(k.tipo));
        linhas->FieldByName(QStringLiteral("CHAVE_PIX")).SetValue(QString::fromLatin1(k.chave));
        EXPECT_EQ(grava(), QString::fromUtf8(k.mensagem)) << k.tipo << " " << k.chave;
    }
}

TEST_F(ModalidadeTest, TheInstructedTotalMayReachTheNetValueButNotPassIt)
{
    abreLinhas();
    linhas->Append();
    // The new row proposes the whole updated value and the supplier's account type.
    EXPECT_DOUBLE_EQ(linhas->FieldByName(QStringLiteral("VALOR")).AsFloat(), 1000);
    EXPECT_EQ(linhas->FieldByName(QStringLiteral("TIPO_CONTA")).AsString(), QStringLiteral("2"));
    EXPECT_EQ(linhas->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString(), QStringLiteral("01"));
    linhas->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(104);
    linhas->FieldByName(QStringLiteral("VALOR")).SetValue(700);
    ASSERT_EQ(grava(), QString());
    // Opened again so that the stored 700 is part of what the query returns; the next new row then
    // proposes 1000 - 700 = 300.
    abreLinhas();
    linhas->Append();
    EXPECT_DOUBLE_EQ(linhas->FieldByName(QStringLiteral("VALOR")).AsFloat(), 300);
    linhas->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(104);
    // 700 + 300.001 is 1000.001, which is 1000.00 at two decimals and so does not pass the title's
    // value.
    linhas->FieldByName(QStringLiteral("VALOR")).SetValue(300.001);
    EXPECT_EQ(grava(), QString()); // equal to the cent
    abreLinhas();
    linhas->First();
    linhas->Edit();
    // One cent more on the first row makes 1000.01 with the other row, which is above the title
    // even after rounding.
    linhas->FieldByName(QStringLiteral("VALOR")).SetValue(700.01);
    EXPECT_EQ(grava(), QStringLiteral("warning:O valor a pagar não pode ser maior que o valor do título!"));
    // The refusal for the value sends the user back to that edit, once.
    EXPECT_EQ(editor.focos, 1);
    // The refused change was cancelled, so the row has to be put into edit state again. At 650 the
    // total is 950 and fits.
    linhas->Edit();
    linhas->FieldByName(QStringLiteral("VALOR")).SetValue(650);
    EXPECT_EQ(grava(), QString());
    // A row without the modality bank.
    linhas->Append();
    // 950 + 10 is within the title, so the missing bank is the only thing wrong with the row.
    linhas->FieldByName(QStringLiteral("VALOR")).SetValue(10);
    EXPECT_EQ(grava(), QStringLiteral("error:É necessário informar o Banco! "));
}

TEST_F(ModalidadeTest, FavouredDocumentCheckedWhenConfigured)
{
    abreLinhas();
    // The check needs a name: a natural person with a name and no document is refused, while with
    // both empty there is nobody to check. With the setting at 0 even "123" passes.
    const struct
    {
        int validar;
        const char *tipo, *nome, *documento, *mensagem;
    } casos[] = {
        {1, "J", "Favorecida Ltda", "11.222.333/0001-82", "error:CNPJ do Favorecido inválido !"},
        {1, "J", "Favorecida Ltda", "11.222.333/0001-81", ""},
        {1, "F", "João da Silva", "", "error:CPF do Favorecido inválido !"},
        {1, "F", "João da Silva", "529.982.247-25", ""},
        {1, "F", "", "", ""},
        {0, "J", "Favorecida Ltda", "123", ""},
    };
    for (const auto &k : casos) {
        // Changed between rows without reopening the query, so the setting must be read afresh and
        // not once at opening.
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET VALIDAR_CNPJ_CPF = :V"), {{QStringLiteral("V"), k.validar}});
        linhas->Append();
        linhas->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(1);
        // The accepted rows stay in the table and add up, so each takes only 1 of the title's
        // 1000.
        linhas->FieldByName(QStringLiteral("VALOR")).SetValue(1);
        linhas->FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).SetValue(QString::fromLatin1(k.tipo));
        linhas->FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")).SetValue(QString::fromUtf8(k.nome));
        linhas->FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).SetValue(QString::fromLatin1(k.documento));
        EXPECT_EQ(grava(), QString::fromUtf8(k.mensagem)) << k.tipo << " " << k.documento;
    }
    // Bank 1's bill forms do not check the favoured party.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET VALIDAR_CNPJ_CPF = 1"));
    linhas->Append();
    linhas->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(1);
    linhas->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(QStringLiteral("11"));
    linhas->FieldByName(QStringLiteral("VALOR")).SetValue(1);
    linhas->FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")).SetValue(QStringLiteral("Sem Documento"));
    EXPECT_EQ(grava(), QString());
}

TEST(TipoPessoaPeloDocumento, ByTheDigitsOfTheDocument)
{
    // Punctuation is dropped first; 14 characters then make a company and 11 digits a natural
    // person. Any other length gives an empty type, which leaves the question open instead of
    // guessing.
    const struct
    {
        const char *documento, *tipo;
    } casos[] = {
        {"11222333000181", "J"}, {"11.222.333/0001-81", "J"}, {"52998224725", "F"}, {"529.982.247-25", "F"},
        {"", ""},                {"123", ""},                 {"1122233300018", ""}, {"11222333000181X", ""},
        // A CNPJ with letters in its first 12 (upper case); letters never make a CPF.
        {"12ABC34501DE35", "J"}, {"12.ABC.345/01DE-35", "J"}, {"12abc34501de35", ""}, {"5299822472A", ""},
    };
    for (const auto &k : casos)
        EXPECT_EQ(TipoPessoaPeloDocumento(QString::fromLatin1(k.documento)), QString::fromLatin1(k.tipo)) << k.documento;
}

// A form of entry proposes a natural person for a new row ("F"); a favoured party known by a CNPJ is stored as the
// company it is, and its CNPJ then passes the CNPJ check instead of failing as a CPF.
TEST_F(ModalidadeTest, AFavouredPartyIsStoredWithThePersonTypeOfItsDocument)
{
    // The check is switched on so that a type left in conflict with its document would be refused
    // and not just stored wrongly.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET VALIDAR_CNPJ_CPF = 1"));
    abreLinhas();
    const struct
    {
        const char *tipo, *documento, *armazenado;
    } casos[] = {{"F", "11222333000181", "J"}, {"J", "52998224725", "F"}, {"J", "11.222.333/0001-81", "J"}};
    for (const auto &k : casos) {
        linhas->Append();
        linhas->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(1);
        linhas->FieldByName(QStringLiteral("VALOR")).SetValue(1);
        linhas->FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")).SetValue(QStringLiteral("Curtume Vale Verde Ltda"));
        linhas->FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).SetValue(QString::fromLatin1(k.documento));
        // Written after the document and, in the first two cases, contradicting it, so the stored
        // type can only be right if it was corrected afterwards.
        linhas->FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).SetValue(QString::fromLatin1(k.tipo));
        // A new row must already carry its id before it is posted. The id finds the row again in
        // the table, where the rows of the earlier cases remain.
        const QVariant id = linhas->FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).Value();
        EXPECT_EQ(grava(), QString()) << k.documento;
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT TIPO_PESSOA_FAVORECIDO FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = :I"),
                            {{QStringLiteral("I"), id}})
                      .toString(),
                  QString::fromLatin1(k.armazenado))
            << k.documento;
    }
    // The Banco do Brasil form chosen on a new row writes "F", which the CNPJ already there turns back to "J".
    linhas->Append();
    linhas->FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).SetValue(QStringLiteral("11222333000181"));
    linhas->FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).SetValue(QStringLiteral("J"));
    // Form 7 writes modality "31" and person type "F" into the row. Nothing is posted here, so the
    // return to "J" must have happened by the time the call ends, and not only in the post
    // handler.
    AplicaGravacoes(DefineFormaLancamentoBB(7, true), *linhas);
    EXPECT_EQ(linhas->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString(), QStringLiteral("31"));
    EXPECT_EQ(linhas->FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).AsString(), QStringLiteral("J"));
    // Without a document the form's "F" stands.
    linhas->FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).Clear();
    AplicaGravacoes(DefineFormaLancamentoBB(7, true), *linhas);
    EXPECT_EQ(linhas->FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).AsString(), QStringLiteral("F"));
    // This row has no bank and is not meant to be stored, so it is dropped instead of being handed
    // to grava.
    linhas->Cancel();
}

TEST_F(ModalidadeTest, BoletoValueAndBank237AccountDigits)
{
    abreLinhas();
    linhas->Append();
    linhas->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(104);
    linhas->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(QStringLiteral("30"));
    linhas->FieldByName(QStringLiteral("VALOR")).SetValue(1000);
    // One cent below the 1000 of the title is already a difference for a boleto, although VALOR
    // itself matches.
    linhas->FieldByName(QStringLiteral("VALOR_DOCUMENTO")).SetValue(999.99);
    EXPECT_EQ(grava(), QStringLiteral("warning:Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!"));

    // Form "31" to an account of bank 237: empty digits are filled (agency 1234 -> 3, account 56789 -> 2).
    linhas->Append();
    linhas->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(104);
    linhas->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(QStringLiteral("31"));
    linhas->FieldByName(QStringLiteral("VALOR")).SetValue(500);
    // What matters for the digits is the bank of the supplier's account, here 237, and not the
    // bank the payment goes through, which is 104.
    linhas->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).SetValue(237);
    // Modulo 11 with weights 5, 4, 3, 2 gives 5 + 8 + 9 + 8 = 30, which leaves 8, and 11 - 8 = 3.
    linhas->FieldByName(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")).SetValue(1234);
    linhas->FieldByName(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")).Clear();
    // Weights 6, 5, 4, 3, 2 give 30 + 30 + 28 + 24 + 18 = 130, which leaves 9, and 11 - 9 = 2.
    linhas->FieldByName(QStringLiteral("CONTA_CORRENTE_FORNECEDOR")).SetValue(56789);
    linhas->FieldByName(QStringLiteral("DIGITO_CONTA_FORNECEDOR")).Clear();
    EXPECT_EQ(grava(), QString());
    // No condition is needed, as the boleto above was refused and the table holds this single row.
    const db::ResultSet r = c->query(QStringLiteral("SELECT DIGITO_AGENCIA_FORNECEDOR, DIGITO_CONTA_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE"));
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("3"));
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("2"));
    // A typed digit that disagrees is not overwritten: the row is refused.
    linhas->Edit();
    // The calculated digit is still 2, so 7 must be reported together with the account it was
    // typed for.
    linhas->FieldByName(QStringLiteral("DIGITO_CONTA_FORNECEDOR")).SetValue(QStringLiteral("7"));
    EXPECT_EQ(grava(), QStringLiteral("warning:Atenção! O dígito da Conta Corrente informada(56789-7) não confere com o dígito calculado(2). "
                                      "Verifique o cadastro de Entidades!"));
}

// The boleto's value against the title's (1000.00, open and updated alike), one row per case: a boleto whose bank is
// Santander (33) is not checked, whatever its value; any other bank, or none, must carry one of the title's values
// at two decimals; a boleto without a value passes.
TEST_F(ModalidadeTest, TheBoletosValueIsCheckedExceptForSantander)
{
    const QString diferente = QStringLiteral("warning:Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!");
    abreLinhas();
    // The bank in each case is the one of the supplier's account. Rounding decides the near
    // misses: 1000.004 becomes 1000.00 and passes, while 1000.01 remains a cent too much.
    const struct
    {
        const char *caso;
        int banco; // 0: none
        double documento;
        QString espera;
    } casos[] = {
        {"Santander, another value", 33, 999.99, QString()},
        {"Santander, a value above the title's", 33, 1234.56, QString()},
        {"Caixa, another value", 104, 999.99, diferente},
        {"Itaú, one cent more", 341, 1000.01, diferente},
        {"Itaú, the title's value", 341, 1000.00, QString()},
        {"Itaú, the title's value below the cent", 341, 1000.004, QString()},
        {"Banco do Brasil (1, not 33), another value", 1, 999.99, diferente},
        {"no bank, another value", 0, 999.99, diferente},
        {"Caixa, no value", 104, 0, QString()},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caso);
        linhas->Append();
        // The paying bank is the same in all the cases, which shows that the exception for 33 does
        // not depend on it.
        linhas->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(104);
        linhas->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(QStringLiteral("30"));
        // The boleto is compared with the title's value and not with this one, so 1 does not
        // disturb the result, and the accepted rows together stay far below 1000.
        linhas->FieldByName(QStringLiteral("VALOR")).SetValue(1);
        // Zero in the table stands for no bank, which is written as null and not as the number 0.
        if (k.banco)
            linhas->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).SetValue(k.banco);
        else
            linhas->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).Clear();
        linhas->FieldByName(QStringLiteral("VALOR_DOCUMENTO")).SetValue(k.documento);
        EXPECT_EQ(grava(), k.espera);
    }
}

TEST_F(ModalidadeTest, FieldsThatDoNotBelongToTheFormAreCleared)
{
    // Registers the parameter with id 3, to which the first row refers.
    exec(QStringLiteral("INSERT INTO KORVA_RH.PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS, CODIGO, DESCRICAO) VALUES (3, '2100', 'GPS')"));
    abreLinhas();
    linhas->Append();
    linhas->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(756);
    linhas->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(QStringLiteral("01"));
    linhas->FieldByName(QStringLiteral("VALOR")).SetValue(10);
    // The tax reference and the parameter have no place in form "01" at bank 756. The row is
    // accepted without a message and the two values are dropped, so the user is not told.
    linhas->FieldByName(QStringLiteral("NUMERO_REFERENCIA_TRIBUTO")).SetValue(QStringLiteral("REF-1"));
    linhas->FieldByName(QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS")).SetValue(3);
    EXPECT_EQ(grava(), QString());
    linhas->Append();
    linhas->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(33);
    linhas->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(QStringLiteral("01"));
    linhas->FieldByName(QStringLiteral("VALOR")).SetValue(10);
    linhas->FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).SetValue(QStringLiteral("00193373700000001000500940144816060680935031"));
    EXPECT_EQ(grava(), QString());
    // Sorted by bank, so that row 0 is the one of bank 33 and row 1 the one of 756, whatever the
    // order of insertion.
    const db::ResultSet r = c->query(QStringLiteral("SELECT CODIGO_BANCO_MODALIDADE, NUMERO_REFERENCIA_TRIBUTO, ID_PARAMETRO_PAGAMENTO_INSS, "
                                                    "CODIGO_BANCO, CODIGO_BARRA_BOLETO FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE "
                                                    "ORDER BY CODIGO_BANCO_MODALIDADE"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_TRUE(r.value(0, 4).isNull()); // 33: no bar code outside the bar-code forms
    EXPECT_TRUE(r.value(1, 1).isNull());
    EXPECT_TRUE(r.value(1, 2).isNull());
    // CODIGO_BANCO was not filled in by the test; it is stored with the bank of the modality.
    EXPECT_EQ(r.value(1, 3).toInt(), 756);
}

TEST_F(ModalidadeTest, RowsShowTheSuppliersAccountAndTotals)
{
    // Row 1 has no supplier bank or PIX key, so it must show those of the supplier's registration,
    // whereas row 2 below has its own. The 48 digits are inserted without separators for the query
    // to cut up.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO_MODALIDADE, "
                        "VALOR, LINHA_DIGITAVEL_BOLETO) VALUES (1, 70, 1, 200, '826200000014234512342028501310000002000000000000')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO_MODALIDADE, "
                        "VALOR, CODIGO_BANCO_FORNECEDOR, CHAVE_PIX) VALUES (2, 70, 1, 300, 1, 'OUTRA@CHAVE')"));
    // The return code 'R' ties a rejection to row 2, so its 300 must count as rejected.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, SEQUENCIAL_TITULO_PAGAR, "
                        "ID_TITULO_PAGAR_MODALIDADE, RETORNO) VALUES (1, 70, 2, 'R')"));
    // The payment refers to row 1, which makes its 200 the settled part.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO) "
                        "VALUES (1, 70, 1, 200)"));
    // A row of a title whose supplier is not registered is not listed.
    titulo(71, QStringLiteral("X-1"), 50, test::kHoje);
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET CODIGO_FORNECEDOR = 999 WHERE SEQUENCIAL_TITULO_PAGAR = 71"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO_MODALIDADE, "
                        "VALOR) VALUES (3, 71, 1, 50)"));
    // Opened only after all the inserts, since the rows and their totals are read at this moment.
    abreLinhas();
    ASSERT_EQ(linhas->RecordCount(), 2);
    linhas->First();
    EXPECT_EQ(linhas->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsInteger(), 341);
    EXPECT_EQ(linhas->FieldByName(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")).AsInteger(), 1500);
    EXPECT_EQ(linhas->FieldByName(QStringLiteral("CHAVE_PIX")).AsString(), QStringLiteral("PAGAR@CURTUME.COM.BR"));
    // The line is cut into blocks of 12, so the second block is characters 13 to 24 and the fourth
    // the last twelve.
    EXPECT_EQ(linhas->FieldByName(QStringLiteral("LINHA_DIGITAVEL_BLOCO2")).AsString(), QStringLiteral("234512342028"));
    EXPECT_EQ(linhas->FieldByName(QStringLiteral("LINHA_DIGITAVEL_BLOCO4")).AsString(), QStringLiteral("000000000000"));
    // A total of the title repeated on its rows: 200 + 300, with the rejected row still included.
    EXPECT_DOUBLE_EQ(linhas->FieldByName(QStringLiteral("VALOR_TOTAL_LANCADO")).AsFloat(), 500);
    EXPECT_DOUBLE_EQ(linhas->FieldByName(QStringLiteral("VALOR_TOTAL_REJEITADO")).AsFloat(), 300);
    linhas->Next();
    EXPECT_EQ(linhas->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsInteger(), 1); // its own
    EXPECT_EQ(linhas->FieldByName(QStringLiteral("CHAVE_PIX")).AsString(), QStringLiteral("OUTRA@CHAVE"));
    // Reads the totals directly from the database and independently of the open query. Here,
    // unlike in VALOR_TOTAL_LANCADO, the rejected amount is already taken off.
    const TotalModalidade t = LeTotalModalidade(*c, 70);
    EXPECT_DOUBLE_EQ(t.valorTotal, 200);   // 500 instructed less 300 rejected
    EXPECT_DOUBLE_EQ(t.valorBaixada, 200); // the row a payment is tied to
}

} // namespace
