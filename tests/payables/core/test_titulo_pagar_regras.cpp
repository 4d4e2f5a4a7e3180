/*
 * Runs the rules of a payable title against a test database and checks what they store, which
 * dialogs they show and what they ask of the detail window. A test puts its parameters and rows in
 * place, opens the list dataset through the fixture, inserts or edits a record and lets its events
 * apply the rules. The detail window is replaced by a recorder hooked into the shared `contexto`,
 * so focus and lock requests can be compared as text. A refused save or delete surfaces as
 * `EAbort`, and the record then stays in its state. Setup rows have to exist before the insert,
 * edit or delete that reads them.
 */
#include "tests/payables/core/PayablesFixture.h"

#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

#include <functional>

using namespace korva::payables;
using namespace korva;

namespace {

// Adds to the payables fixture a recording detail window and a valid new title. `novo()` gives the
// record, `set` and `get` work on its fields by name, and `posta()` turns the outcome of a save
// into a bool.
class TituloPagarRegras : public test::PayablesFixture
{
public:
    // A detail window that reports what the rules asked of it.
    struct Detalhe : DetalheTitulo
    {
        // What `possuiRateio()` answers. It keeps its value between records, so a test that saves
        // several titles has to reset it.
        bool rateio = false;
        // Requests in the order they arrived. Nothing in the fixture empties it, so a comparison
        // of the whole list covers the test from its start.
        QStringList pedidos;
        bool possuiRateio() const override { return rateio; }
        void focaDataDesconto() override { pedidos << QStringLiteral("foco:DATA_DESCONTO"); }
        void focaEspecie() override { pedidos << QStringLiteral("foco:ESPECIE"); }
        void bloqueiaDataEmissao() override { pedidos << QStringLiteral("bloqueia:DATA_EMISSAO"); }
        void GeraCustoTituloPagar() override { pedidos << QStringLiteral("GeraCustoTituloPagar"); }
    };

    void SetUp() override
    {
        // The base goes first, because it prepares what this fixture builds on.
        PayablesFixture::SetUp();
        // The rules reach the window through this pointer. It refers to a member of the fixture,
        // so it stays valid for the whole test body.
        contexto.detalhe = &detalhe;
    }

    // A new title through the insert defaults, then made valid: supplier 701, number, value and dates.
    dataset::Query &novo()
    {
        // A test that already opened its list keeps it. Otherwise the list is opened on key 1 and
        // the new title comes from the insert.
        if (!lista)
            abreLista(1);
        // A refused save leaves its record in insert. Cancelling it here keeps the broken values
        // of one case out of the next.
        if (lista->State() != dataset::dsBrowse)
            lista->Cancel();
        // The insert applies the defaults, so the values below come after it and replace them
        // where both touch a field.
        lista->Insert();
        set("CODIGO_FORNECEDOR", 701);
        set("RAZAO_SOCIAL_FORNECEDOR", QStringLiteral("Curtume Vale Verde Ltda"));
        set("NUMERO_TITULO", QStringLiteral("NF-1"));
        set("VALOR", 1000);
        set("DATA_VENCIMENTO_ORIGINAL", QDateTime(test::kHoje.addDays(10), QTime(0, 0)));
        set("DATA_VENCIMENTO", QDateTime(test::kHoje.addDays(10), QTime(0, 0)));
        return *lista;
    }
    // Dereferences `lista`, so `novo()` or `abreLista` has to run before it; the same goes for
    // `get`.
    void set(const char *campo, const QVariant &v) { lista->FieldByName(QString::fromLatin1(campo)).SetValue(v); }
    QVariant get(const char *campo) { return lista->FieldByName(QString::fromLatin1(campo)).Value(); }

    // Posts the record; true when it was saved, false when a rule abandoned it silently.
    bool posta()
    {
        // Dialogs of earlier steps go first, so what the test reads afterwards belongs to this
        // post.
        clearMessages();
        try {
            lista->Post();
            return true;
        } catch (const core::EAbort &) {
            // `EAbort` alone counts as a refusal. Another exception passes through and fails the
            // test instead of looking like a rule at work.
            return false;
        }
    }

    Detalhe detalhe;
};

TEST_F(TituloPagarRegras, NewTitleDefaults)
{
    // Set before the insert, which reads it. Place 3 differs from company 1, so a default copied
    // from the company by mistake would show.
    exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET CODIGO_EMPRESA_LOCAL_TIT_PAGAR = 3 WHERE CODIGO_EMPRESA = 1"));
    novo();
    // The key is there before the save, which lets other tests attach rows to a title that is not
    // stored yet.
    EXPECT_GT(get("SEQUENCIAL_TITULO_PAGAR").toDouble(), 0);
    EXPECT_EQ(get("CODIGO_EMPRESA").toInt(), 1);
    EXPECT_EQ(get("RAZAO_SOCIAL_EMPRESA").toString(), QStringLiteral("Frigorífico Serra Azul"));
    EXPECT_EQ(get("CODIGO_EMPRESA_LOCAL").toInt(), 3);
    EXPECT_EQ(get("RAZAO_SOCIAL_LOCAL").toString(), QStringLiteral("Serra Azul Filial"));
    EXPECT_EQ(get("ORIGEM").toString(), QStringLiteral("D"));
    EXPECT_EQ(get("MODALIDADE_PAGAMENTO").toString(), QStringLiteral("00"));
    EXPECT_EQ(get("USUARIO_CRIACAO").toString(), c->user());
    EXPECT_EQ(get("TIPO_DESCONTO").toString(), QStringLiteral("P"));
    EXPECT_EQ(get("DESC_TIPO_DESCONTO").toString(), QStringLiteral("%"));
    EXPECT_EQ(get("CODIGO_ESPECIE").toString(), QStringLiteral("DUP"));
    EXPECT_EQ(get("CODIGO_INDICE").toInt(), 1);
    EXPECT_EQ(get("DESCRICAO_INDICE").toString(), QStringLiteral("Real"));
    EXPECT_EQ(get("MULTA").toDouble(), 0);
    // The workstation's day, not the server's (both are the 18th here, the time tells them apart).
    EXPECT_EQ(get("DATA_EMISSAO").toDateTime(), QDateTime(test::kHoje, QTime(0, 0)));
}

TEST_F(TituloPagarRegras, SpeciesDefaultSkipsOnesTheUserMayNotUse)
{
    // Species 1 is DUP, the default of the test above. Without the user's link to it the default
    // moves on to TIT.
    exec(QStringLiteral("DELETE FROM KORVA_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO = 1"));
    novo();
    EXPECT_EQ(get("CODIGO_ESPECIE").toString(), QStringLiteral("TIT"));
}

TEST_F(TituloPagarRegras, TitleOfAnEntryInvoiceTakesItsData)
{
    // Links invoice category 8 to species 2, which is TIT. Without this row the species could not
    // be told to come from the invoice's category.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, SEQUENCIAL_ESPECIE_TITULO) VALUES (8, 2)"));
    dataset::Query nota;
    // One made-up row with the invoice columns the insert reads, so no invoice has to be stored.
    nota.SQL().SetText(QStringLiteral("SELECT 77 SEQUENCIAL_NOTA_ENTRADA, 1 CODIGO_EMPRESA, 701 CODIGO_FORNECEDOR, 1234.56 VALOR_TOTAL, "
                                      "'000123' NOTA_ENTRADA, 8 SEQUENCIAL_CATEGORIA_ENTRADA FROM DUAL"));
    nota.Open();
    // Has to be set before the insert, since the defaults look at the invoice while the record is
    // being created.
    contexto.notaEntrada = &nota;
    abreLista(1);
    // A plain insert instead of `novo()`, which would write its own supplier, number and value
    // over those taken from the invoice.
    lista->Insert();
    EXPECT_EQ(get("SEQUENCIAL_NOTA_ENTRADA").toInt(), 77);
    EXPECT_EQ(get("ORIGEM").toString(), QStringLiteral("M"));
    EXPECT_DOUBLE_EQ(get("VALOR").toDouble(), 1234.56);
    EXPECT_EQ(get("NUMERO_TITULO").toString(), QStringLiteral("000123"));
    // The title keeps the number as the invoice has it, 000123, while the bank's number loses the
    // leading zeros and becomes 123.
    EXPECT_EQ(get("NUMERO_TITULO_BANCO").toString(), QStringLiteral("123"));
    EXPECT_EQ(get("CODIGO_ESPECIE").toString(), QStringLiteral("TIT"));
    EXPECT_EQ(get("RAZAO_SOCIAL_FORNECEDOR").toString(), QStringLiteral("Curtume Vale Verde Ltda"));
}

// Every check of the save, in its order: the record is valid but for the one thing each case breaks,
// and the case's message is the only dialog; the record stays in insert.
TEST_F(TituloPagarRegras, SaveChecksInOrderWithTheirMessages)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, TIPO) VALUES (1, 'FO')"));
    // The contract belongs to supplier 704 and `novo()` uses 701, so choosing contract 50 is
    // enough to break the supplier check.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (50, 1, 704)"));
    // Five days of tolerance. With today at 18/03/2026 the earliest issue date allowed is
    // 13/03/2026, the range quoted in the message below.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES ('p$dias_emissao_titulo_avulso', 5)"));
    struct Caso
    {
        const char *quebra;
        // Receives the whole fixture, not just the record, because one case also has to change the
        // detail window's answer about the distribution.
        std::function<void(TituloPagarRegras &)> ajuste;
        // Kind and text joined by a colon, the form in which `mostrados()` returns a dialog.
        const char *mensagem;
    };
    // The entries with one fault each tie a message to its cause. The last entry, with two faults,
    // shows precedence: supplier 702 is refused before company 2 is looked at.
    const Caso casos[] = {
        {"no supplier name", [](auto &t) { t.set("RAZAO_SOCIAL_FORNECEDOR", QVariant()); }, "error:Fornecedor inexistente ou inativo!"},
        {"enrolment of no course of the company",
         [](auto &t) { t.set("ORIGEM", QStringLiteral("C")); t.set("DOCUMENTO", QStringLiteral("77")); },
         "error:A matrícula informada não pertence a mesma empresa do título!"},
        {"term longer than the parameter, with a distribution",
         [](auto &t) { t.detalhe.rateio = true; t.set("DATA_VENCIMENTO", QDateTime(test::kHoje.addDays(31), QTime(0, 0))); },
         "info:Data vencimento maior que 30 dias!"},
        {"inactive supplier", [](auto &t) { t.set("CODIGO_FORNECEDOR", 702); }, "error:ATENÇÃO: Este fornecedor está inativo !"},
        {"supplier of an inactive entity", [](auto &t) { t.set("CODIGO_FORNECEDOR", 703); },
         "error:Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"contract origin without contract", [](auto &t) { t.set("ORIGEM", QStringLiteral("T")); }, "warning:É necessário informar o contrato !"},
        {"contract of another supplier", [](auto &t) { t.set("ORIGEM", QStringLiteral("T")); t.set("ID_CONTRATO", 50); },
         "warning:Este contrato não pertence a este fornecedor !"},
        {"company not permitted", [](auto &t) { t.set("CODIGO_EMPRESA", 2); }, "error:Empresa não permitida para este usuário! "},
        {"collection place not permitted", [](auto &t) { t.set("CODIGO_EMPRESA_LOCAL", 2); },
         "error:Local de Cobrança não permitido para este usuário! "},
        {"discount without limit date", [](auto &t) { t.set("DESCONTO", 5); },
         "error:Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, verifique!"},
        {"species the user may not use", [](auto &t) { t.set("CODIGO_ESPECIE", QStringLiteral("NF")); },
         "error:Espécie de título não permitida para o usuário! Por favor, verifique!"},
        {"issue date six days back with a tolerance of five",
         [](auto &t) { t.set("DATA_EMISSAO", QDateTime(test::kHoje.addDays(-6), QTime(0, 0))); },
         "warning:Data de Emissão não permitida!\r Informe uma data entre 13/03/2026 e 18/03/2026"},
        // Two faults at once: the earlier check speaks, the later one is never reached.
        {"inactive supplier and company not permitted", [](auto &t) { t.set("CODIGO_FORNECEDOR", 702); t.set("CODIGO_EMPRESA", 2); },
         "error:ATENÇÃO: Este fornecedor está inativo !"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.quebra);
        // The term case switches this on and the window is shared by the cases, so it is put back
        // before each record.
        detalhe.rateio = false;
        // Cancels the insert that the case before left open and starts again from a valid title,
        // so just one adjustment separates the record from one that saves.
        novo();
        caso.ajuste(*this);
        EXPECT_FALSE(posta());
        // Compares the whole list, so a second dialog after the expected one fails the case too.
        EXPECT_EQ(mostrados(), QStringList{QString::fromUtf8(caso.mensagem)});
        // The record must survive the refusal, so that the user can correct it without typing it
        // again.
        EXPECT_EQ(lista->State(), dataset::dsInsert);
    }
    // The date window's message is a box with its own title.
    novo();
    set("DATA_EMISSAO", QDateTime(test::kHoje.addDays(-6), QTime(0, 0)));
    posta();
    // Stops the test here when no dialog came up, because `front()` needs at least one element.
    ASSERT_FALSE(dialogs->shown().empty());
    EXPECT_EQ(dialogs->shown().front().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs->shown().front().kind, core::DialogRecord::Box);
}

TEST_F(TituloPagarRegras, FocusGoesToTheRefusedField)
{
    // Both refusals happen on this one record, which stays in insert after the first.
    novo();
    set("DESCONTO", 5);
    // Refused for the discount of 5 without a limit date. The species is still the permitted
    // default.
    EXPECT_FALSE(posta());
    set("DESCONTO", 0);
    set("CODIGO_ESPECIE", QStringLiteral("NF"));
    // With the discount back at 0 the first check passes, so the save gets as far as the species
    // check.
    EXPECT_FALSE(posta());
    // The exact list also shows that neither refused save asked for `GeraCustoTituloPagar`.
    EXPECT_EQ(detalhe.pedidos, (QStringList{QStringLiteral("foco:DATA_DESCONTO"), QStringLiteral("foco:ESPECIE")}));
}

TEST_F(TituloPagarRegras, IssueDateWindowBounds)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES ('p$dias_emissao_titulo_avulso', 5)"));
    novo();
    // A new title has origin D and the tolerance is registered, so its issue date may be edited.
    EXPECT_TRUE(habilitarDataEmissao(*lista));
    set("DATA_EMISSAO", QDateTime(test::kHoje.addDays(-5), QTime(0, 0)));
    // Five days back is 13/03/2026, the first day of the window, so the lower bound is included.
    EXPECT_TRUE(posta());
    EXPECT_TRUE(detalhe.pedidos.contains(QStringLiteral("bloqueia:DATA_EMISSAO")));
    // A future issue date is outside too; other origins are not restricted.
    novo();
    set("DATA_EMISSAO", QDateTime(test::kHoje.addDays(1), QTime(0, 0)));
    // One day ahead is 19/03/2026, past the upper bound, which is today.
    EXPECT_FALSE(posta());
    set("ORIGEM", QStringLiteral("P"));
    // Same record and same future date. Origin P alone takes it out of the restriction, so the
    // save below goes through.
    EXPECT_FALSE(habilitarDataEmissao(*lista));
    EXPECT_TRUE(posta());
}

TEST_F(TituloPagarRegras, ASavedTitleIsStoredWithTheStatementsDefaultsAndDerivations)
{
    // Registers an occurrence kind that acts on the rebate. The two history rows below refer to it
    // by its id 1.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, TIPO_MODIFICACAO, "
                        "ATUALIZA_TITULO) VALUES (1, 'N', 'A', 'A', 1)"));
    novo();
    // Read before the save, because the history rows must carry the title's key by the time the
    // save adds them up.
    const QVariant chave = get("SEQUENCIAL_TITULO_PAGAR");
    // One amount is written with a point and the other with a comma. Both have to be understood
    // for the sum to be 12.5 + 7.5 = 20.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, COMPLEMENTO) "
                        "VALUES (1, 1, :K, '12.5'), (2, 1, :K, '7,5')"),
         {{QStringLiteral("K"), chave}});
    set("ABATIMENTO", 99);                     // replaced by the rebate occurrences: 12.5 + 7.5
    set("MULTA", QVariant());                  // stored as 0
    set("DESC_TIPO_DESCONTO", QStringLiteral("$"));
    set("DESCONTO", 3);
    set("DATA_DESCONTO", QDateTime(test::kHoje.addDays(2), QTime(14, 30)));
    set("CODIGO_FAVORECIDO", 704);
    // When the save is refused, the dialogs shown are printed with the failure, so the rule at
    // fault can be read from the log.
    ASSERT_TRUE(posta()) << mostrados().join(QLatin1Char('\n')).toStdString();
    // Nobody typed this account: it follows from choosing 704 as the favoured party.
    EXPECT_EQ(get("ID_CONTA_CORRENTE_ENTIDADE").toInt(), 55);
    // The post changes the dataset. The row is queried from the database after the pending changes
    // are applied and committed.
    lista->ApplyUpdates();
    lista->CommitUpdates();
    const db::ResultSet r = c->query(QStringLiteral("SELECT ABATIMENTO, MULTA, TIPO_DESCONTO, DATA_DESCONTO, NUMERO_TITULO_BANCO, "
                                                    "ID_CONTA_CORRENTE_ENTIDADE, SEQUENCIAL_ESPECIE_TITULO FROM KORVA_FIN.TITULO_PAGAR "
                                                    "WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                                     {{QStringLiteral("K"), chave}});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), 20);
    EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), 0);
    // The record shows the kind as "$" and the table stores the letter V.
    EXPECT_EQ(r.value(0, 2).toString(), QStringLiteral("V"));
    // The time 14:30 typed with the limit date is dropped, leaving midnight of that day.
    EXPECT_EQ(r.value(0, 3).toDateTime(), QDateTime(test::kHoje.addDays(2), QTime(0, 0)));
    // The bank's number was never filled, and the save stores a single dot for it.
    EXPECT_EQ(r.value(0, 4).toString(), QStringLiteral("."));
    EXPECT_EQ(r.value(0, 5).toInt(), 55);
    // The species was left at its default DUP, whose key is 1; the save stores that key beside the
    // code.
    EXPECT_EQ(r.value(0, 6).toInt(), 1);
    EXPECT_TRUE(detalhe.pedidos.contains(QStringLiteral("GeraCustoTituloPagar")));
}

TEST_F(TituloPagarRegras, FavouredPartyOfAnApprovedTitleIsLockedWhileApprovalIsOn)
{
    titulo(500, QStringLiteral("A-1"), 300, test::kHoje.addDays(3));
    // The favoured party starts empty, so putting 704 there is a real change. The approval letter
    // is what the lock looks at.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A', CODIGO_FAVORECIDO = NULL WHERE SEQUENCIAL_TITULO_PAGAR = 500"));
    abreLista(500);
    ASSERT_EQ(lista->RecordCount(), 1);
    // The refusing pass comes first. In the reverse order 704 would already be in the field and
    // setting it again would change nothing.
    for (int aprovacao : {1, 0}) {
        SCOPED_TRACE(aprovacao);
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = :A"), {{QStringLiteral("A"), aprovacao}});
        lista->Edit();
        EXPECT_EQ(get("SITUACAO").toString(), QStringLiteral("Aprovado")); // re-read at edit
        set("CODIGO_FAVORECIDO", 704);
        const bool gravou = posta();
        EXPECT_EQ(gravou, aprovacao == 0);
        if (aprovacao == 1) {
            EXPECT_EQ(mostrados(), QStringList{QStringLiteral("error:Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso "
                                                              "necessário desfaça o processo de aprovação!")});
            // The refused record is still in edit. Cancelling drops 704 and returns to browse, so
            // the next pass edits from an empty favoured party.
            lista->Cancel();
        }
    }
    // Cleared to 0: the entity account link goes.
    lista->Edit();
    set("CODIGO_FAVORECIDO", 0);
    // The last pass left approval off, so the favoured party of this approved title may be changed
    // again.
    EXPECT_TRUE(posta());
    EXPECT_TRUE(get("ID_CONTA_CORRENTE_ENTIDADE").isNull());
}

TEST_F(TituloPagarRegras, DeleteRules)
{
    // A stored title, the state of the list and its approval rows, with the expected outcome of
    // deleting it.
    struct Caso
    {
        const char *nome;
        const char *origem;
        // Goes into `contexto.origemLista`: "O" stands for a list not shown and "T" for one that
        // was shown, as the first two cases use them.
        const char *origemLista;
        int aprovacao;
        // One approval row is written per letter, none for an empty text. With V and A together
        // the approval message comes up, and with R and V the endorsement one.
        const char *tipos;
        const char *mensagem; // empty: deleted
    } casos[] = {
        {"invoice title while the list is not shown", "M", "O", 0, "", ""},
        {"invoice title once the list was shown", "M", "T", 0, "",
         "info:Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e Conversão por suas respectivas Telas!"},
        {"loose title once shown", "D", "T", 0, "", ""},
        {"approved and endorsed, approval on", "D", "O", 1, "VA", "info:Atenção! Não é permitido excluir um título já aprovado!"},
        {"endorsed and refused", "D", "O", 1, "RV", "info:Atenção! Não é permitido excluir um título já vistado!"},
        {"refused", "D", "O", 1, "R", "info:Atenção! Não é permitido excluir um título reprovado!"},
        {"approved, approval off", "D", "O", 0, "A", ""},
    };
    int chave = 600;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new key for each case, starting at 601, so a title that could not be deleted does not
        // get in the way of the next.
        ++chave;
        titulo(chave, QStringLiteral("X"), 10, test::kHoje, QString::fromLatin1(caso.origem));
        // Gives each title its own range of approval ids: title 601 with "VA" gets 6011 and 6012,
        // and title 602 starts at 6021. Up to nine letters fit before ranges meet.
        int id = chave * 10;
        for (const char tipo : std::string(caso.tipos))
            exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO) VALUES (:I, :K, :T)"),
                 {{QStringLiteral("I"), ++id}, {QStringLiteral("K"), chave}, {QStringLiteral("T"), QString(QLatin1Char(tipo))}});
        // Set before the delete, which depends on it: the same approved title is refused with 1
        // and deleted with 0.
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = :A"), {{QStringLiteral("A"), caso.aprovacao}});
        contexto.origemLista = QString::fromLatin1(caso.origemLista);
        abreLista(chave);
        // Guards the delete below, which needs the title as the current record.
        ASSERT_EQ(lista->RecordCount(), 1);
        clearMessages();
        bool excluiu = true;
        try {
            lista->Delete();
        } catch (const core::EAbort &) {
            excluiu = false;
        }
        // An expected message whose first character is the terminator is an empty one, and then
        // the delete must have gone through.
        EXPECT_EQ(excluiu, *caso.mensagem == 0);
        EXPECT_EQ(mostrados(), *caso.mensagem ? QStringList{QString::fromUtf8(caso.mensagem)} : QStringList{});
    }
}

TEST_F(TituloPagarRegras, OriginChoicesOnGoingIntoEdit)
{
    // Starts as true, so the false expected for origin O proves that the function writes it.
    bool grupo = true;
    EXPECT_TRUE(OrigensHabilitadas(QStringLiteral("O"), false, false, &grupo).isEmpty());
    EXPECT_FALSE(grupo);
    // A `QSet` has no fixed order. Walking a fixed string of letters gives a text that can be
    // compared; a letter not in that string would be left out.
    auto letras = [](const QSet<QChar> &s) {
        QString out;
        for (const QChar ch : QStringLiteral("MTADPCOL"))
            if (s.contains(ch))
                out += ch;
        return out;
    };
    EXPECT_EQ(letras(OrigensHabilitadas(QStringLiteral("D"), false, false, &grupo)), QStringLiteral("MTDPL"));
    EXPECT_TRUE(grupo);
    // The first flag alone changes the choices for D: C comes in and L goes out.
    EXPECT_EQ(letras(OrigensHabilitadas(QStringLiteral("D"), true, false, &grupo)), QStringLiteral("MTDPC"));
    // For origin M with the second flag, A joins the letters offered to D without flags.
    EXPECT_EQ(letras(OrigensHabilitadas(QStringLiteral("M"), false, true, &grupo)), QStringLiteral("MTADPL"));
}

} // namespace
