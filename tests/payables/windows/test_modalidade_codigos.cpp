/*
 * Exercises the payment-form editor's handling of typed codes: utility bar codes and their line
 * blocks, boleto lines, boleto types, PIX keys, INSS payment codes and the favoured account's
 * bank. Tests store rows through the fixture, open one for editing, put text in a control or a
 * value in a field, then call the matching exit method or click a button. They then compare the
 * returned result, the messages shown and the row's fields. Database changes made with exec come
 * before the row is opened, and messages are cleared before a step whose messages are checked.
 */
#include "tests/payables/windows/ModalidadeFixture.h"

#include "platform/ui/DataControls.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace korva::payables;
using namespace korva;

namespace {

using test::ModalidadeEditor;

// The utility code of the examples: value 123.45, due 31/01/2025, its four blocks.
const QString kTributo = QStringLiteral("82620000001234512342025013100000000000000000");
// Each block is eleven digits of kTributo followed by a check digit of its own: 82620000001 gives
// 826200000014, with 4 as the check digit. Dropping the last digit of all four blocks and joining
// the rest gives the 44 digits back, so the two constants must be changed together. In the code
// itself, 00000012345 after the first four digits is the value in cents and 20250131 is the due
// date.
const QStringList kBlocos{QStringLiteral("826200000014"), QStringLiteral("234512342028"), QStringLiteral("501310000002"),
                          QStringLiteral("000000000000")};

// The codes, banks, PIX keys and tax codes of the editor's pages.
class ModalidadeCodigos : public ModalidadeEditor
{
protected:
    // The base set-up runs first because the insert needs its database. The banks added here have
    // only a code and a name; 1, 41 and 237, which tests also use, are not added here and have to
    // come from the base.
    void SetUp() override
    {
        ModalidadeEditor::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (33, 'Santander'), (341, 'Itau'), (637, 'Sofisa'), (756, 'Sicoob')"));
    }
    // Sets the issue date in the title's dataset rather than by SQL. Tests call it before opening
    // the row, since the date decides whether a due date found in a utility code is accepted.
    void emissao(const QDate &d) { detalhe->MainTable->FieldByName(QStringLiteral("DATA_EMISSAO")).SetValue(QDateTime(d, QTime(0, 0))); }
    // Looks the field up by name at each call, so a test reads the current value after an exit has
    // changed the row.
    dataset::Field &campo(const char *nome) { return editor->MainTable->FieldByName(QString::fromLatin1(nome)); }
    // Gives text only, so an empty string and a null column may look the same through it; tests
    // that care about null use IsNull on the field.
    QString digitos(const char *nome) { return campo(nome).AsString(); }
    ui::DBEdit *dbedit(const char *nome) { return editor->controle<ui::DBEdit>(QString::fromLatin1(nome)); }
};

// Issue date and due date are the same day here, which is the boundary case: the due date is still
// taken from the code and its field becomes read-only.
TEST_F(ModalidadeCodigos, UtilityCodeGivesBlocksValueAndDueDate)
{
    linha(1, 237, "11");
    emissao(QDate(2025, 1, 31));
    edita(1, [&] {
        QLineEdit *codigo = edit("edtCodBarraBradescoCtaTriComCodigoBarra");
        ASSERT_NE(codigo, nullptr);
        codigo->setText(kTributo);
        clearMessages();
        EXPECT_TRUE(editor->ContaTributoExit(237));
        EXPECT_EQ(mostrados(), QStringList());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(campo(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i + 1).toLatin1().constData()).AsString(), kBlocos[i]);
        EXPECT_EQ(digitos("LINHA_DIGITAVEL_BOLETO"), kBlocos.join(QString()));
        EXPECT_EQ(digitos("CODIGO_BARRA_BOLETO"), kTributo);
        EXPECT_DOUBLE_EQ(campo("VALOR").AsFloat(), 123.45);
        EXPECT_EQ(campo("DATA_VENCIMENTO_BOLETO").AsDateTime().date(), QDate(2025, 1, 31));
        EXPECT_TRUE(dbedit("edtDataVencimentoCtaTriComCodigoBarra")->ReadOnly());
        // A changed general digit and a 45-digit code are refused; the row keeps what it had.
        const struct
        {
            QString codigo;
            const char *mensagem;
        } recusas[] = {
            {QStringLiteral("82630000001234512342025013100000000000000000"), "error:Atenção! Dígito Verificador não confere!"},
            {kTributo + QStringLiteral("1"), "error:Atenção! Quantidade de dígitos do Código de Barra Incorreta!"},
        };
        // The first code changes only the fourth digit, from 2 to 3, and keeps 44 digits, so the
        // length cannot be what refuses it. The second has a correct code with one digit too many.
        // Value and code are compared after each refusal because a partial write would leave the
        // row with data from two codes.
        for (const auto &r : recusas) {
            codigo->setText(r.codigo);
            clearMessages();
            EXPECT_FALSE(editor->ContaTributoExit(237));
            EXPECT_EQ(mostrados(), QStringList{QString::fromUtf8(r.mensagem)});
            EXPECT_EQ(digitos("CODIGO_BARRA_BOLETO"), kTributo);
            EXPECT_DOUBLE_EQ(campo("VALOR").AsFloat(), 123.45);
        }
    });
}

// The title is issued on 01/02/2025, one day after the date inside the code, so that date is
// dropped and the field stays open for typing. The value does not depend on this and is still
// taken, here into both value columns.
TEST_F(ModalidadeCodigos, UtilityCodeOfATitleIssuedLaterHasNoDueDateAndSantanderTakesTheDocumentValue)
{
    linha(1, 33, "11");
    emissao(QDate(2025, 2, 1));
    edita(1, [&] {
        edit("edtCodBarraSantanderCtaTriComCodigoBarra")->setText(kTributo);
        EXPECT_TRUE(editor->ContaTributoExit(33));
        EXPECT_TRUE(campo("DATA_VENCIMENTO_BOLETO").IsNull());
        EXPECT_FALSE(dbedit("edtDataVencimentoSantanderCtaTriComCodigoBarra")->ReadOnly());
        EXPECT_DOUBLE_EQ(campo("VALOR").AsFloat(), 123.45);
        EXPECT_DOUBLE_EQ(campo("VALOR_DOCUMENTO").AsFloat(), 123.45);
        // The clear buttons: the code with its column, the blocks with the line.
        editor->controle<QToolButton>(QStringLiteral("SpeedButton24"))->click();
        // The text box and the column are checked separately, because clearing only one would
        // leave the screen and the row in disagreement.
        EXPECT_EQ(edit("edtCodBarraSantanderCtaTriComCodigoBarra")->text(), QString());
        EXPECT_TRUE(campo("CODIGO_BARRA_BOLETO").IsNull());
        editor->controle<QToolButton>(QStringLiteral("SpeedButton28"))->click();
        EXPECT_TRUE(campo("LINHA_DIGITAVEL_BOLETO").IsNull());
    });
}

// Covers both layouts of the same page. With the bar code as the source the blocks are read-only;
// with the line as the source the blocks are typed and the code and value are derived from them.
TEST_F(ModalidadeCodigos, BlocksTypedInTheLineLayoutRebuildTheCode)
{
    linha(1, 756, "11");
    emissao(QDate(2025, 1, 1));
    edita(1, [&] {
        // Leaving a block in the bar-code layout does nothing.
        ui::DBEdit *b1 = dbedit("EdtLinDig1SicoobCtaTriComCodigoBarra");
        ui::DBEdit *b2 = dbedit("EdtLinDig2SicoobCtaTriComCodigoBarra");
        ASSERT_NE(b1, nullptr);
        EXPECT_TRUE(b1->ReadOnly());
        // This block is one digit short on purpose. The same text is refused further down under
        // the line layout, so passing here shows that the layout decides whether blocks are
        // checked.
        b2->setText(QStringLiteral("23451234202"));
        b2->UpdateRecord();
        clearMessages();
        // The second argument counts blocks from zero: 1 is the second block and 3 the fourth.
        EXPECT_TRUE(editor->BlocoLinhaDigitavelExit(756, 1));
        EXPECT_EQ(mostrados(), QStringList());
        // The line layout: blocks editable, the code and the value read-only.
        editor->controle<QRadioButton>(QStringLiteral("RdGTipoLayoutTributosSicoob.1"))->setChecked(true);
        EXPECT_FALSE(b1->ReadOnly());
        EXPECT_TRUE(edit("EdtCodBarraSicoobCtaTriComCodigoBarra")->isReadOnly());
        EXPECT_TRUE(dbedit("edtValorSicoobCtaTriComCodigoBarra")->ReadOnly());
        const struct
        {
            const char *nome;
            QString bloco1, bloco2;
            const char *mensagem;
        } casos[] = {
            {"11 characters", kBlocos[0], QStringLiteral("23451234202"),
             "warning:Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."},
            {"block 1 empty", QString(), kBlocos[1],
             "warning:Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique."},
            {"wrong digit", kBlocos[0], QStringLiteral("234512342029"), "error:Atenção! Dígito Verificardo não confere!"},
        };
        // Each case has a single defect, so only one check can answer: eleven characters with a
        // good block 1, a good block 2 with block 1 empty, and a last digit of 9 where the correct
        // one is 8. Both blocks are written every time so that nothing is left over from the
        // previous case.
        for (const auto &c : casos) {
            SCOPED_TRACE(c.nome);
            b1->setText(c.bloco1);
            b1->UpdateRecord();
            b2->setText(c.bloco2);
            b2->UpdateRecord();
            clearMessages();
            EXPECT_FALSE(editor->BlocoLinhaDigitavelExit(756, 1));
            EXPECT_EQ(mostrados(), QStringList{QString::fromUtf8(c.mensagem)});
        }
        // The four blocks of the example: the code rebuilt and decoded.
        for (int i = 0; i < 4; ++i) {
            // All four blocks are filled before one exit is run, on the last of them, since the
            // code can be rebuilt only when every block is present. UpdateRecord passes the text
            // set by the program to the row.
            ui::DBEdit *b = dbedit(QStringLiteral("EdtLinDig%1SicoobCtaTriComCodigoBarra").arg(i + 1).toLatin1().constData());
            b->setText(kBlocos[i]);
            b->UpdateRecord();
        }
        clearMessages();
        EXPECT_TRUE(editor->BlocoLinhaDigitavelExit(756, 3));
        EXPECT_EQ(mostrados(), QStringList());
        EXPECT_EQ(digitos("CODIGO_BARRA_BOLETO"), kTributo);
        EXPECT_DOUBLE_EQ(campo("VALOR").AsFloat(), 123.45);
        // The title was issued on 01/01/2025, before the date in the code, so the due date is
        // kept.
        EXPECT_EQ(campo("DATA_VENCIMENTO_BOLETO").AsDateTime().date(), QDate(2025, 1, 31));
        // Switching back: the stored code carries a due date, so its field stays locked.
        editor->controle<QRadioButton>(QStringLiteral("RdGTipoLayoutTributosSicoob.0"))->setChecked(true);
        EXPECT_TRUE(b1->ReadOnly());
        EXPECT_TRUE(dbedit("EdtDataVencimentoSicoobCtaTriComCodigoBarra")->ReadOnly());
    });
}

// A typed boleto line is stored as its 44-digit bar code. The 47 digits split into 0019050095,
// 40144816069, 06809350314, 3 and 37370000000100. The first three lose their last digit, a check
// digit; the code is then 0019, 3, 37370000000100, and the remaining 05009, 4014481606 and
// 0680935031.
TEST_F(ModalidadeCodigos, SantanderStoresTheBarCodeOfATypedLine)
{
    linha(1, 33, "31");
    edita(1, [&] {
        editor->controle<QRadioButton>(QStringLiteral("rgTipoLayoutSantander.1"))->setChecked(true);
        edit("edtCodBarSantander")->setText(QStringLiteral("00190500954014481606906809350314337370000000100"));
        clearMessages();
        EXPECT_TRUE(editor->CodigoBarraExit(QStringLiteral("edtCodBarSantander")));
        EXPECT_EQ(digitos("CODIGO_BARRA_BOLETO"), QStringLiteral("00193373700000001000500940144816060680935031"));
    });
}

// The order of the two exits matters: an empty code must pass without a question, while any typed
// text needs the supplier's bank first. The messages are not cleared in between, so a single
// dialog afterwards also proves that the empty exit showed none.
TEST_F(ModalidadeCodigos, SofisaAsksForTheSupplierBankFirstAndSafraChecksItsForms)
{
    linha(1, 637, "01");
    edita(1, [&] {
        QLineEdit *codigo = edit("edtSofisaCodBarraTT");
        clearMessages();
        EXPECT_TRUE(editor->CodigoBarraExit(QStringLiteral("edtSofisaCodBarraTT"))); // empty: nothing asked
        EXPECT_TRUE(dialogs->shown().empty());
        codigo->setText(QStringLiteral("123"));
        EXPECT_FALSE(editor->CodigoBarraExit(QStringLiteral("edtSofisaCodBarraTT")));
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->shown()[0].caption, QStringLiteral(".:: Advertência ::."));
        EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
    });
    // These checks call a free function and need no open row. For bank 422 the forms CAB and COB
    // are accepted and CC is not.
    EXPECT_TRUE(TestaCodigoBoleto(422, false, QStringLiteral("CAB")));
    EXPECT_TRUE(TestaCodigoBoleto(422, false, QStringLiteral("COB")));
    EXPECT_FALSE(TestaCodigoBoleto(422, false, QStringLiteral("CC")));
}

// Type 91 is the default of bank 237 and 92 the default of 341; 93 also belongs to 341 but is not
// a default. This lets the test tell a proposed type from a chosen one, and a type of the current
// bank from a foreign one.
TEST_F(ModalidadeCodigos, BoletoBankProposesItsDefaultTypeAndTheTypeLookup)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES "
                        "(91, 237, 'Bradesco padrão', 1), (92, 341, 'Itau padrão', 1), (93, 341, 'Itau outro', 0)"));
    linha(1, 1, "31");
    edita(1, [&] {
        // No bank yet: the type asks for it.
        clearMessages();
        EXPECT_FALSE(editor->TipoCodBarExit(QStringLiteral("dbtTipoCodBarBB")));
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
        // A bank typed: its name and its default type.
        campo("CODIGO_BANCO_FORNECEDOR").SetValue(237);
        EXPECT_TRUE(editor->BancoBoletoExit(QStringLiteral("dbtCodBancoFornBB")));
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsInteger(), 91);
        EXPECT_EQ(editor->controle<QLabel>(QStringLiteral("lblBancoForn"))->text(), QStringLiteral("Bradesco"));
        EXPECT_EQ(editor->controle<QLabel>(QStringLiteral("lblTipoCodBarBB"))->text(), QStringLiteral("Bradesco padrão"));
        // The same bank again keeps a type the user chose; another bank brings its default.
        campo("ID_TIPO_CODBAR").SetValue(93);
        EXPECT_TRUE(editor->BancoBoletoExit(QStringLiteral("dbtCodBancoFornBB")));
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsInteger(), 93);
        // The row keeps 93 while the label goes empty, because the description is searched among
        // the types of the current bank only.
        EXPECT_EQ(editor->controle<QLabel>(QStringLiteral("lblTipoCodBarBB"))->text(), QString()); // 93 is no type of 237
        campo("CODIGO_BANCO_FORNECEDOR").SetValue(341);
        EXPECT_TRUE(editor->BancoBoletoExit(QStringLiteral("dbtCodBancoFornBB")));
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsInteger(), 92);
        // The type look-up lists the bank's types (the bank bound), and its choice is shown.
        PesquisaCadastro pedida;
        // The hook stands in for the search window: it records the request and returns the key the
        // user would have picked. It holds a reference to a local variable, so it must not outlive
        // this body; the one installed below captures nothing.
        editor->abrePesquisa = [&](const PesquisaCadastro &p) {
            pedida = p;
            return QVariant(93);
        };
        editor->controle<QToolButton>(QStringLiteral("psqTipoCodBarBB"))->click();
        EXPECT_EQ(pedida.parametros.value(QStringLiteral("CODIGO_BANCO")).toInt(), 341);
        // Together with the parameter check above, this shows that the bank travels as a bound
        // value and is not written into the SQL text.
        EXPECT_FALSE(pedida.sql.contains(QStringLiteral("341")));
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsInteger(), 93);
        EXPECT_EQ(editor->controle<QLabel>(QStringLiteral("lblTipoCodBarBB"))->text(), QStringLiteral("Itau outro"));
        // Cancelled: nothing changes.
        editor->abrePesquisa = [](const PesquisaCadastro &) { return QVariant(); };
        editor->controle<QToolButton>(QStringLiteral("psqTipoCodBarBB"))->click();
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsInteger(), 93);
    });
}

// Type 01 is set in the database before the row is opened, so the phone rules already apply to the
// first keystroke. From "1a1-9" the letter and the hyphen are dropped and +55 is put in front,
// giving +55119.
TEST_F(ModalidadeCodigos, PixKeyTypedCheckedAndUpperCased)
{
    linha(1, 237, "45");
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET TIPO_CHAVE = '01' WHERE ID_TITULO_PAGAR_MODALIDADE = 1"));
    edita(1, [&] {
        QLineEdit *chave = edit("DBM_chave_pix");
        ASSERT_NE(chave, nullptr);
        chave->clear();
        QTest::keyClicks(chave, QStringLiteral("1a1-9"));
        EXPECT_EQ(chave->text(), QStringLiteral("+55119"));
        const struct
        {
            const char *tipo;
            const char *chave;
            bool aceita;
            // Null for a refused key, in which case the row must still hold "antes".
            const char *guardada;
            const char *mensagem;
        } casos[] = {
            {"03", "123456789012", false, nullptr, "error:Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."},
            {"03", "12345678901", true, "12345678901", nullptr},
            {"02", "fulano.exemplo.com", false, nullptr, "error:O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."},
            {"02", "fulano@exemplo.com", true, "FULANO@EXEMPLO.COM", nullptr},
            {"04", "7d9f-ab", true, "7D9F-AB", nullptr},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.chave);
            // The type is set before typing because it governs which characters, and how many, the
            // edit accepts. "antes" is a marker: if it is still there after the exit, nothing was
            // stored.
            campo("TIPO_CHAVE").SetValue(QString::fromLatin1(c.tipo));
            campo("CHAVE_PIX").SetValue(QStringLiteral("antes"));
            chave->clear();
            QTest::keyClicks(chave, QString::fromLatin1(c.chave)); // each keystroke under the kind's limit
            // Stops the case if the edit has dropped or cut any character; otherwise the
            // twelve-digit key might reach the exit as a valid eleven-digit one.
            ASSERT_EQ(chave->text(), QString::fromLatin1(c.chave));
            clearMessages();
            EXPECT_EQ(editor->ChavePixExit(QStringLiteral("DBM_chave_pix")), c.aceita);
            EXPECT_EQ(mostrados(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList());
            EXPECT_EQ(digitos("CHAVE_PIX"), c.guardada ? QString::fromLatin1(c.guardada) : QStringLiteral("antes"));
        }
    });
}

// Follows one supplier through three clicks: a bad key aborts and stores nothing, a good one is
// stored in upper case, and a No leaves the stored one alone.
TEST_F(ModalidadeCodigos, SupplierRegistryTakesThePixKeyOrRefusesABadOne)
{
    linha(1, 341, "45");
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET TIPO_CHAVE = '02', CHAVE_PIX = 'sem-arroba' WHERE ID_TITULO_PAGAR_MODALIDADE = 1"));
    // Queries the supplier's table again at each call, so the checks see what was really stored
    // and not what the editor holds.
    const auto fornecedor = [&] {
        return c->query(QStringLiteral("SELECT TIPO_CHAVE, CHAVE_PIX FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 701"));
    };
    edita(1, [&] {
        clearMessages();
        // The answer is queued before the click, since the question is asked while the click is
        // still running.
        dialogs->answer(core::mrYes, QStringLiteral("Confirma a atualização dos dados referente \r\n a banco, agência e conta-corrente no cadastro do "
                                                    "fornecedor?"));
        EXPECT_THROW(editor->B_AtualizaCadFornClick(), core::EAbort);
        // The first message is skipped because the confirmation question comes before the two
        // refusals.
        EXPECT_EQ(mostrados().mid(1), (QStringList{QStringLiteral("error:O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."),
                                            QStringLiteral("warning:Não foi possível atualizar os dados no cad. do forncedor!")}));
        EXPECT_TRUE(fornecedor().value(0, 1).isNull());
        edit("memoChave")->setText(QStringLiteral("fulano@exemplo.com"));
        clearMessages();
        dialogs->answer(core::mrYes);
        editor->B_AtualizaCadFornClick();
        EXPECT_EQ(fornecedor().value(0, 0).toString(), QStringLiteral("02"));
        EXPECT_EQ(fornecedor().value(0, 1).toString(), QStringLiteral("FULANO@EXEMPLO.COM"));
        // Answered No: nothing at all.
        clearMessages();
        dialogs->answer(core::mrNo);
        // This key is well formed, so the answer No is the only thing that can keep it out of the
        // registry.
        edit("memoChave")->setText(QStringLiteral("outro@exemplo.com"));
        editor->B_AtualizaCadFornClick();
        EXPECT_EQ(fornecedor().value(0, 1).toString(), QStringLiteral("FULANO@EXEMPLO.COM"));
    });
}

// The exit returns true even for an unknown code: the user gets a message but is not held in the
// field. The unknown code also empties the key and the description, so the row cannot keep the key
// of another code.
TEST_F(ModalidadeCodigos, TaxPaymentCodeLooksUpItsKeyAndDescription)
{
    exec(QStringLiteral("INSERT INTO KORVA_RH.PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS, CODIGO, DESCRICAO) VALUES (7, '2100', 'GPS empresa')"));
    linha(1, 341, "17");
    edita(1, [&] {
        const struct
        {
            const char *edit;
            QVariant codigo;
            const char *mensagem;
            QVariant id;
            const char *descricao;
        } casos[] = {
            {"dbtCodigoPagamentoItau", QStringLiteral("2100"), nullptr, 7, "GPS empresa"},
            {"dbtCodigoPagamentoItau", QStringLiteral("0"), nullptr, 7, "GPS empresa"}, // 0 is not looked up
            {"dbtCodigoPagamentoItau", QStringLiteral("9999"), "error:Atenção! \rCódigo de Pagamento não localizado!", QVariant(), ""},
        };
        // The cases depend on their order. Code 0 expects key 7 and its description only because
        // the case before it, 2100, has put them in the row.
        for (const auto &c : casos) {
            SCOPED_TRACE(c.codigo.toString().toStdString());
            campo("CODIGO_PARAMETRO_PAG_INSS").SetValue(c.codigo);
            clearMessages();
            EXPECT_TRUE(editor->CodigoPagamentoExit(QString::fromLatin1(c.edit)));
            EXPECT_EQ(mostrados(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList());
            EXPECT_EQ(campo("ID_PARAMETRO_PAGAMENTO_INSS").IsNull(), c.id.isNull());
            if (!c.id.isNull()) {
                EXPECT_EQ(campo("ID_PARAMETRO_PAGAMENTO_INSS").AsInteger(), c.id.toInt());
            }
            EXPECT_EQ(digitos("DESCRICAO_PARAMETRO_PAG_INSS"), QString::fromUtf8(c.descricao));
        }
        // HSBC's code is silent: an unknown one empties the description and keeps the key.
        campo("CODIGO_PARAMETRO_PAG_INSS").SetValue(QStringLiteral("2100"));
        // Looks up 2100 again to restore key 7, which the last case above has emptied; without it,
        // the check that the key is kept would have nothing to find.
        editor->CodigoPagamentoExit(QStringLiteral("DBEdit11"));
        campo("CODIGO_PARAMETRO_PAG_INSS").SetValue(QStringLiteral("9999"));
        clearMessages();
        editor->CodigoPagamentoExit(QStringLiteral("DBEdit11"));
        EXPECT_TRUE(dialogs->shown().empty());
        EXPECT_EQ(campo("ID_PARAMETRO_PAGAMENTO_INSS").AsInteger(), 7);
        EXPECT_EQ(digitos("DESCRICAO_PARAMETRO_PAG_INSS"), QString());
    });
}

} // namespace

namespace {

// Two rows are needed because the rule for the favoured bank depends on the paying bank's page: 41
// refuses an unknown bank, while 1 also acts on the clearing code.
TEST_F(ModalidadeCodigos, FavouredAccountBankByThePageRule)
{
    linha(1, 41, "01");
    linha(2, 1, "01");
    edita(1, [&] {
        // Banrisul (rule D): an unknown bank is refused and its name emptied; a known one named.
        campo("CODIGO_BANCO_FORNECEDOR").SetValue(999);
        clearMessages();
        EXPECT_FALSE(editor->BancoContaExit(QStringLiteral("edtBanrisulBancoFornecedor")));
        EXPECT_EQ(mostrados(), QStringList{QStringLiteral("error:Banco do Fornecedor não Localizado! Por favor, verifique!")});
        // The label that shows the bank's name is found by the edit's name with lblNome in front,
        // so renaming the edit changes the label's name too.
        QLabel *nome = editor->controle<QLabel>(QStringLiteral("lblNomeedtBanrisulBancoFornecedor"));
        ASSERT_NE(nome, nullptr);
        EXPECT_EQ(nome->text(), QString());
        campo("CODIGO_BANCO_FORNECEDOR").SetValue(341);
        EXPECT_TRUE(editor->BancoContaExit(QStringLiteral("edtBanrisulBancoFornecedor")));
        EXPECT_EQ(nome->text(), QStringLiteral("Itau"));
    });
    edita(2, [&] {
        // Banco do Brasil (rule B): an account at bank 1 empties the clearing code; the look-up runs the same exit.
        campo("CODIGO_COMPENSACAO").SetValue(QStringLiteral("018"));
        editor->abrePesquisa = [](const PesquisaCadastro &p) {
            // The favoured party's bank only receives the money, so its search must not be limited
            // to banks enabled for electronic remittance, unlike the paying bank's.
            EXPECT_FALSE(p.sql.contains(QStringLiteral("REMESSA_PAGAMENTO_ELETRONICO")));
            return QVariant(1);
        };
        editor->controle<QToolButton>(QStringLiteral("psqBancoBB1"))->click();
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 1);
        EXPECT_EQ(editor->controle<QLabel>(QStringLiteral("lblNomedbeCodBancoForn"))->text(), QStringLiteral("Banco do Brasil"));
        // The code was 018 before the search, so an empty one proves that the button ran the
        // exit's rule and did more than write the bank.
        EXPECT_EQ(digitos("CODIGO_COMPENSACAO"), QString());
    });
}

} // namespace
