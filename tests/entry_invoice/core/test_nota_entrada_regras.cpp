/*
 * Drives the save and delete rules of the invoice record through the same protocol calls for every
 * test, against a real database, and checks three things: the texts shown, the row stored and the
 * state of the record. The usual path is abreRegistro, Insert, preenche for a valid invoice, a few
 * field changes, then grava, which turns the outcome into a Resultado. The context object carries
 * what the windows would supply, and a DialogScript collects the dialogs and answers them. Further
 * tests open a second session, a second thread or four processes to check the version, the
 * numbering and the duplicate guard under competing writers. A query has handlers of its
 * NotaEntradaRegistro attached, so it must be released before that object.
 */
#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "customer_layouts/core/FonteNotaBanco.h"
#include "entry_invoice/core/ConferenciaNota.h"
#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "entry_invoice/core/NotaEntradaTotais.h"
#include "forms/kit/RecordProtocol.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Errors.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// The same name is seeded for supplier 701, so the record shows what the supplier's row holds.
const QString kFornecedor = QStringLiteral("Curtume Vale Verde Ltda");

// One company; suppliers 701 (active), 702 (inactive entity) and 703 (inactive supplier); a client,
// carrier and requester of an inactive entity; categories for the rules; three document models.
class NotaEntradaRegrasTest : public test::BancoNotaEntradaTest
{
public:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        seed(conn());
    }
    // The query goes first because the handlers attached to it belong to registro; in the other
    // order closing the query could call into a destroyed object.
    void liberaConsultas() override
    {
        query.reset();
        registro.reset();
    }

    // Static and given its connection, so it depends on nothing in the fixture but that argument.
    // Each row below exists for at least one rule; changing a flag here can turn a refusal tested
    // further down into a save.
    static void seed(db::Connection &c)
    {
        // The literals hold accented names, so they are read as UTF-8 and not as Latin-1.
        auto x = [&](const char *sql) { c.execute(QString::fromUtf8(sql)); };
        x("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, ID_PAIS) VALUES (1, 'Frigorífico Serra Azul', '11.222.333/0001-81', 'SC', 1058)");
        c.execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"), {{QStringLiteral("U"), c.user()}});
        x("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (50, 701, 'Curtume', 1)");
        // The inactive entity is shared by supplier 702, client 801, carrier 901 and employee 1.
        // Each of them trips its own check, numbers 6 to 9, through this one row.
        x("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (51, 702, 'Inativa', 0)");
        x("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO) VALUES (701, 'Curtume Vale Verde Ltda', '04252011000110', 'PR', 50, 'A')");
        // Active as a supplier but tied to inactive entity 51: it has to be caught by check 6, not
        // by check 11.1.
        x("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO) VALUES (702, 'Rações Sul', '04252011000200', 'PR', 51, 'A')");
        // The reverse of 702: its entity 50 is active and the supplier itself is not, so it gets
        // past check 6 and is refused at 11.1.
        x("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO) VALUES (703, 'Antiga Ltda', '04252011000390', 'PR', 50, 'I')");
        x("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, UF, ID_ENTIDADE) VALUES (801, 'Açougue Central', 'RS', 51)");
        // A client with an active entity, for the test that saves an invoice whose partner is a
        // client.
        x("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, UF, ID_ENTIDADE) VALUES (802, 'Mercado Bom', 'RS', 50)");
        x("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (901, 'Transportes Lentos', 51)");
        x("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (1, 'João Compras', 51)");
        // (key, description, flags...)
        x("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (1, 'COMPRA', 1)");
        x("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (2, 'INATIVA', 0)");
        // The category of invoices that number themselves: the tests that save with number 0 use
        // it and expect the save to assign 1, 2, 3 and so on.
        x("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, IMPRIME_NOTA_DEVOLUCAO) VALUES (3, 'EMISSAO PROPRIA', 1, 1)");
        // Both a complement and a return, and without the print flag that category 3 has. The
        // closing test depends on this combination.
        x("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, NOTA_COMPLEMENTO, DEVOLUCAO) VALUES (4, 'COMPLEMENTO DEVOLUCAO', 1, 1, 1)");
        x("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, SOLICITA_NUMERO_RECEPCAO, ATUALIZA_ESTOQUE_ENTRADA) VALUES (5, 'RECEPCAO', 1, 1, 'S')");
        x("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, EXIGE_ORDEM_COMPRA_ANIMAIS) VALUES (6, 'GADO', 1, 1)");
        // Asks for user permission while no user is listed for it, so it is refused for whoever
        // runs the tests.
        x("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, UTILIZA_PERMISSAO_USUARIO) VALUES (7, 'RESTRITA', 1, 1)");
        x("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, ATUALIZA_ESTOQUE_ENTRADA) VALUES (8, 'SEM ESTOQUE', 1, 'N')");
        x("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, POSSUI_RECEPCAO_FISICA) VALUES (9, 'RECEPCAO FISICA', 1, 1)");
        // The id and the code of a model are different things: id 9 has code 01, id 10 code 55, id
        // 11 code 57. The key rules (13) are triggered through the id, the transport rules (29)
        // through the code.
        x("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (9, '01', 'Nota Fiscal', 0)");
        x("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (10, '55', 'NF-e', 1)");
        x("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (11, '57', 'Conhecimento', 0)");
        x("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ) VALUES ('PR', 'Paraná', 41)");
        // MT is registered with authority code 0 and counts as having none (13.4). XX is not
        // registered at all (13.3).
        x("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ) VALUES ('MT', 'Mato Grosso', 0)");
    }

    // The record query as the list window opens it, with the handlers attached, on `database`.
    static std::unique_ptr<dataset::Query> abre(NotaEntradaRegistro &reg, db::Database *db = nullptr)
    {
        auto q = std::make_unique<dataset::Query>();
        // Without a database argument the query keeps its default one, the fixture's. The tests
        // with a second clerk pass another so that both sessions are truly separate.
        if (db)
            q->SetDatabase(db);
        PreparaNotaEntrada(*q, *new dataset::UpdateSQL(q.get()), 1);
        // Attached before Open so that the handlers are in place from the first row on. The query
        // does not own reg, so the caller must keep reg alive for as long as the query.
        reg.anexa(*q);
        q->Open();
        return q;
    }

    // Stands in for the windows: company 1 is selected and the detail window is open. The visible
    // window matters, because a key of the wrong length then refuses the save, whereas without the
    // window it only warns.
    static ContextoNotaEntrada contextoPadrao()
    {
        ContextoNotaEntrada ctx;
        ctx.empresaSelecionada = [] { return 1.0; };
        ctx.detalheVisivel = [] { return true; };
        return ctx;
    }

    // Starts from a clean record, discarding unsaved input of the one before. The old query is
    // released before registro is replaced, for the reason given at liberaConsultas.
    void abreRegistro(ContextoNotaEntrada ctx = contextoPadrao())
    {
        query.reset();
        registro = std::make_unique<NotaEntradaRegistro>(std::move(ctx));
        query = abre(*registro);
    }

    // A new invoice that passes every check: supplier 701, category 1, a non-electronic model.
    static void preenche(dataset::DataSet &q, int numero)
    {
        // DATA_ENTRADA is not among the fields set, so it keeps the default of a new row, the
        // server's date. Cases that depend on the entry date set it or reckon from it.
        auto set = [&](const char *f, const QVariant &v) { q.FieldByName(QString::fromLatin1(f)).SetValue(v); };
        set("CODIGO_FORNECEDOR", 701);
        set("RAZAO_SOCIAL_FORNECEDOR", kFornecedor);
        set("CGC_FORNECEDOR", QStringLiteral("04252011000110"));
        set("UF_CLIENTE_FORNECEDOR", QStringLiteral("PR"));
        set("SEQUENCIAL_CATEGORIA_ENTRADA", 1);
        set("NOTA_ENTRADA", numero);
        set("SERIE", QStringLiteral("1"));
        set("ESPECIE", QStringLiteral("NFE"));
        set("ID_MODELO_DOCUMENTO_EFD", 9);
        set("CODIGO_MODELO_DOCUMENTO", QStringLiteral("01"));
        set("DATA_EMISSAO", QDateTime(QDate(2026, 3, 10), QTime()));
        set("TOTAL_PRODUTOS", 100.0);
        set("VALOR_TOTAL", 100.0);
    }

    // Saves through the record protocol; the texts the user saw, and whether it was saved.
    struct Resultado
    {
        // Stays false unless the save returns without throwing.
        bool gravada = false;
        // In the order shown, including warnings of a save that succeeded. The tests read position
        // 0, or 1 when a warning comes first.
        QStringList mensagens;
        QString erro; // an error that was not a silent abort
    };
    // The script is not handed to the save, which reports its dialogs to it all the same, so it
    // must exist before this call. A refusal is an EAbort after a message; any other error ends up
    // in erro.
    Resultado grava(dataset::Query &q, core::DialogScript &script)
    {
        Resultado r;
        // Handlers are tried in order, so the silent abort is caught first and leaves erro empty.
        // Exceptions of other types pass through and fail the test.
        try {
            forms::gravaRegistro(q, nullptr);
            r.gravada = true;
        } catch (const core::EAbort &) {
        } catch (const core::Error &e) {
            r.erro = e.message();
        }
        // Read after the try, since both a refusal and a save with warnings have texts to report.
        r.mensagens = script.texts();
        return r;
    }

    // Counts by number alone, whatever the company, series or situation, so a test has to use a
    // number nobody else in it uses.
    int notasComNumero(int numero)
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = :N"), {{QStringLiteral("N"), numero}}).toInt();
    }
    // Declared before query on purpose: members are destroyed in reverse order, so the query goes
    // before the object whose handlers it calls.
    std::unique_ptr<NotaEntradaRegistro> registro;
    std::unique_ptr<dataset::Query> query;
};

// For use outside preenche, which has a local helper of the same name bound to its own dataset.
void set(dataset::DataSet &q, const char *f, const QVariant &v)
{
    q.FieldByName(QString::fromLatin1(f)).SetValue(v);
}

// --- the header checks, in their order ------------------------------------------------------------------

struct Caso
{
    // More than a label: the loop picks its extra checks by the start of the name (14, 28.2 and
    // one of the 25 cases), so renaming a case can silently drop them.
    const char *nome;
    // Runs on an invoice that is already valid, just before the save. The context is the live one
    // of the attached record, so a change takes effect at once.
    std::function<void(NotaEntradaRegrasTest &, ContextoNotaEntrada &, dataset::DataSet &)> prepara;
    // Compared as the beginning of the first message, so a text may be given in part.
    QString mensagem;  // the first message shown (empty: none)
    // Checked against both the outcome of the save and the row count in the table.
    bool gravada;      // whether the invoice is saved
    // With -1 no answer is queued. It is needed for the two questions: the differing species and
    // the entry date of the reception.
    int resposta = -1; // the answer to the first dialog, when it asks
};

// Messages are compared with their accents, so the literals are decoded as UTF-8.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Each case changes a valid invoice in as little as possible and expects one message. The number
// in a name is the check's place in the sequence, and two cases break two rules at once to show
// which one speaks first.
TEST_F(NotaEntradaRegrasTest, HeaderChecksInTheirOrderWithTheirMessages)
{
    const QString fornecedorInativo = u("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    const QString serieProdutor = u("Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)! Por favor, verifique configuração nos "
                                    "Parametros Comerciais, aba Faturamento!");
    const QString negativo = u("O valor total não pode ser negativo! Por favor, verifique se já foi informado o valor total dos Produtos ou dos "
                               "Serviços ou se o valor do desconto não está deixando o total da nota com valor Negativo!");
    using T = NotaEntradaRegrasTest;
    using C = ContextoNotaEntrada;
    using D = dataset::DataSet;
    // Used on both sides of both limits: 919 and 970 are refused, 920 and 969 are accepted, so the
    // range includes its ends.
    auto produtor = [](const char *serie) {
        return [serie](T &, C &c, D &q) {
            c.vNFE_Produtor_Rural = true;
            set(q, "SERIE", QString::fromLatin1(serie));
        };
    };
    // An invoice already saved with the same number, series and supplier, of the species given.
    auto existente = [](int seq, const char *especie) {
        // Takes the number from the record being entered, so the two invoices collide whatever
        // number the loop has reached. The key is negative and cannot meet a generated one, which
        // is positive.
        return [seq, especie](T &t, C &, D &q) {
            t.exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, "
                                  "ESPECIE, ORIGEM) VALUES (:S, 1, 701, :N, '1', :E, 'M')"),
                   {{QStringLiteral("S"), seq},
                    {QStringLiteral("N"), q.FieldByName(QStringLiteral("NOTA_ENTRADA")).Value()},
                    {QStringLiteral("E"), QString::fromLatin1(especie)}});
        };
    };
    // The key's situation at the tax authority as the detail window last found it, and the key typed.
    const char *kChave = "41260304252011000110550010000010011000010015";
    // Replaces the hook that reports the key's situation. Cancelled and not found refuse the save;
    // the other situations tried here, DENEGADA among them, let it through. The value with blanks
    // around CANCELADA shows that it is trimmed before it is compared and shown.
    auto situacaoChave = [](const char *situacao, const char *chave) {
        return [situacao, chave](T &, C &c, D &q) {
            c.erroChaveAcessoSefaz = [situacao] { return QString::fromUtf8(situacao); };
            set(q, "CHAVE_ACESSO_NFE", QString::fromLatin1(chave));
        };
    };
    // A moment in March 2026, the month of the issue date that preenche sets, written as day, hour
    // and minute.
    const auto em = [](int dia, int hora, int minuto) { return QDateTime(QDate(2026, 3, dia), QTime(hora, minuto)); };
    const QString vencimentoContrato = u("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato!");
    // An expense contract (or not), its id (0: none), the entry and the instalment's due date.
    auto contrato = [](bool despesa, int id, QDateTime entrada, QDateTime vencimento) {
        // Captures by value, because the returned function runs long after the arguments of
        // contrato are gone.
        return [=](T &, C &c, D &q) {
            c.contratoDespesa = despesa;
            // Id 0 leaves the field untouched, which is how a case says that there is no contract.
            if (id)
                set(q, "ID_CONTRATO", id);
            set(q, "DATA_ENTRADA", entrada);
            set(q, "VENCIMENTO_PARCELA", vencimento.isValid() ? QVariant(vencimento) : QVariant());
        };
    };
    const QString origemFrete = u("Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo Município Origem. Por favor, verifique!");
    const QString destinoFrete = u("Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo Município Destino. Por favor, verifique!");
    // A document model and its carriage towns (0: none).
    auto transporte = [](const char *modelo, int origem, int destino) {
        // Sets the code only; the model id stays 9, so the rules for electronic documents do not
        // interfere.
        return [=](T &, C &, D &q) {
            set(q, "CODIGO_MODELO_DOCUMENTO", QString::fromLatin1(modelo));
            // A town of 0 is left unset, so origin and destination can be tried one at a time.
            // With neither given, the origin is asked for first.
            if (origem)
                set(q, "ORIGEM_FRETE", origem);
            if (destino)
                set(q, "DESTINO_FRETE", destino);
        };
    };
    // The database is not emptied between cases, so rows written by one remain for the next and
    // their keys must not repeat. The order of the entries is therefore part of the test: some
    // cases build on the rows of the one before.
    const std::vector<Caso> casos = {
        {"valid invoice", [](T &, C &, D &) {}, {}, true},
        {"1 imported by the accounting API", [](T &, C &, D &q) { set(q, "IMPORTACAO_BRENVIKA_API", 1); },
         u("Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar o cadastro de Manutenção Nota Entrada! "), false},
        {"2 key cancelled at the tax authority", situacaoChave(" CANCELADA ", kChave),
         u("Não é permitido gravar essa Nota com a Chave de acesso 41260304252011000110550010000010011000010015 pois ela se encontra com a situação "
           "CANCELADA, na SEFAZ! Por favor,verifique! "),
         false},
        {"2 key not found at the tax authority", situacaoChave("NÃO LOCALIZADA", kChave),
         u("Não é permitido gravar essa Nota com a Chave de acesso 41260304252011000110550010000010011000010015 pois ela se encontra com a situação "
           "NÃO LOCALIZADA, na SEFAZ! Por favor,verifique! "),
         false},
        {"2 key denied at the tax authority is saved", situacaoChave("DENEGADA", kChave), {}, true},
        {"2 another situation of the service is saved", situacaoChave("INUTILIZADA", kChave), {}, true},
        {"2 key authorised", situacaoChave("AUTORIZADA", kChave), {}, true},
        {"2 key never checked", situacaoChave("N", kChave), {}, true},
        {"2 cancelled, the key emptied since", situacaoChave("CANCELADA", "  "), {}, true},
        {"3 producer series 919", produtor("919"), serieProdutor, false},
        {"3 producer series 920", produtor("920"), {}, true},
        {"3 producer series 969", produtor("969"), {}, true},
        {"3 producer series 970", produtor("970"), serieProdutor, false},
        {"3 before 24: producer series 970 and a negative total",
         [&](T &t, C &c, D &q) {
             // Breaks rule 3 and rule 24 together. The series message must be the one shown, which
             // proves the order of the two checks.
             produtor("970")(t, c, q);
             set(q, "VALOR_TOTAL", -1.0);
         },
         serieProdutor, false},
        {"4 no supplier", [](T &, C &, D &q) { set(q, "CODIGO_FORNECEDOR", QVariant()); },
         u("Informe o Fornecedor para prosseguir com o cadastro da Nota de Entrada"), false},
        {"4 the import saves without a partner, then the category needs one",
         [](T &, C &c, D &q) {
             // An import is let past check 4 without a supplier, but the category's own check
             // further on still refuses it, with a different text.
             c.vNotaImportadaXML = true;
             set(q, "CODIGO_FORNECEDOR", QVariant());
         },
         u("Fornecedor inexistente ou inativo!"), false},
        {"5 exact duplicate",
         existente(-1, "NFE"),
         MensagemNotaDuplicada(), false},
        {"5 species differing in case, answered No",
         existente(-2, "nfe"),
         u("Já existe uma Nota Fiscal lançada com os dados informados, divergindo apenas caracteres em maiúsculo ou minúsculo no campo \"Espécie\".\r"
           "Deseja realmente gravar essa Nota Fiscal?"),
         false, core::mrNo},
        {"5 species differing in case, answered Yes",
         existente(-3, "Nfe"),
         u("Já existe uma Nota Fiscal lançada com os dados informados, divergindo apenas caracteres em maiúsculo ou minúsculo no campo \"Espécie\".\r"
           "Deseja realmente gravar essa Nota Fiscal?"),
         true, core::mrYes},
        {"6 supplier of an inactive entity",
         [](T &, C &, D &q) {
             set(q, "CODIGO_FORNECEDOR", 702);
             set(q, "RAZAO_SOCIAL_FORNECEDOR", QStringLiteral("Rações Sul"));
         },
         fornecedorInativo, false},
        {"7 client of an inactive entity",
         [](T &, C &, D &q) {
             set(q, "CODIGO_CLIENTE", 801);
             set(q, "RAZAO_SOCIAL_CLIENTE", QStringLiteral("Açougue Central"));
         },
         u("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "), false},
        {"8 carrier of an inactive entity",
         [](T &, C &, D &q) {
             set(q, "SEQUENCIAL_TRANSPORTADORA", 901);
             set(q, "RAZAO_SOCIAL", QStringLiteral("Transportes Lentos"));
         },
         u("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "), false},
        {"9 requester of an inactive entity",
         [](T &, C &, D &q) {
             set(q, "CODIGO_FUNCIONARIO", 1);
             set(q, "NOME", QStringLiteral("João Compras"));
         },
         u("Atenção! Esse Solicitante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "), false},
        {"10 no document model", [](T &, C &, D &q) { set(q, "CODIGO_MODELO_DOCUMENTO", QVariant()); },
         u("É necessário informar o Modelo do Documento na Aba Dados! "), false},
        {"11.1 supplier not active", [](T &, C &, D &q) { set(q, "CODIGO_FORNECEDOR", 703); }, u("Fornecedor inexistente ou inativo!"), false},
        {"11.2 inactive category", [](T &, C &, D &q) { set(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 2); }, u("Categoria informada não está ativa!"), false},
        {"13.1 electronic model without a key", [](T &, C &, D &q) { set(q, "ID_MODELO_DOCUMENTO_EFD", 10); },
         u("Para o Modelo de Documento Digitado é Obrigatório Informar a Chave de Acesso!"), false},
        {"13.2 electronic model with a series of letters",
         [](T &, C &, D &q) {
             set(q, "ID_MODELO_DOCUMENTO_EFD", 10);
             set(q, "CHAVE_ACESSO_NFE", QStringLiteral("41260304252011000110550010000010011000010015"));
             set(q, "SERIE", QStringLiteral("A"));
         },
         u("Para Documento Eletrônico é Permitido Apenas Série Numérica, Por Favor Verifique!"), false},
        {"13.3 state not registered",
         [](T &, C &, D &q) {
             set(q, "ID_MODELO_DOCUMENTO_EFD", 10);
             set(q, "CHAVE_ACESSO_NFE", QStringLiteral("41260304252011000110550010000010011000010015"));
             set(q, "UF_CLIENTE_FORNECEDOR", QStringLiteral("XX"));
         },
         u("Estado (XX) Informado no Cadastro do fornecedor, Não Informado no Cadastro de Estado, Por Favor Verifique o Cadastro!"), false},
        {"13.4 state without the authority code",
         [](T &, C &, D &q) {
             set(q, "ID_MODELO_DOCUMENTO_EFD", 10);
             set(q, "CHAVE_ACESSO_NFE", QStringLiteral("41260304252011000110550010000010011000010015"));
             set(q, "UF_CLIENTE_FORNECEDOR", QStringLiteral("MT"));
         },
         u("É Necessário informar o Código do Orgão Sefaz para o Estado MT, Esse Código deve ser informado no Cadastro de estado!"), false},
        {"13.5 a short key refuses the save in the detail window",
         [](T &, C &, D &q) {
             set(q, "ID_MODELO_DOCUMENTO_EFD", 10);
             set(q, "CHAVE_ACESSO_NFE", QStringLiteral("4126030425201100011055001000001001100001001"));
         },
         u("Chave de Acesso deve possuir 44 dígitos"), false},
        {"13.5 ... and lets an automatic save go on",
         [](T &, C &c, D &q) {
             // The same 43-digit key as in the case before. With the detail window hidden the
             // message still appears but the save goes on.
             c.detalheVisivel = [] { return false; };
             set(q, "ID_MODELO_DOCUMENTO_EFD", 10);
             set(q, "CHAVE_ACESSO_NFE", QStringLiteral("4126030425201100011055001000001001100001001"));
         },
         u("Chave de Acesso deve possuir 44 dígitos"), true},
        {"14 complement equal to the invoice",
         [](T &, C &, D &q) {
             set(q, "NOTA_COMPLEMENTO", q.FieldByName(QStringLiteral("NOTA_ENTRADA")).Value());
             set(q, "SERIE_COMPLEMENTO", QStringLiteral("1"));
         },
         QString(), false}, // text checked below, it carries the number
        {"15 purchase order issued the next day at midnight",
         [](T &t, C &c, D &q) {
             c.validarEmissaoOrdemCompra = true;
             // The invoice is dated 10 March and this order 11 March at 00:00, the first moment of
             // the next day, so it counts as later.
             t.exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, DATA_EMISSAO) "
                                   "VALUES (1, :S, :D)"),
                    {{QStringLiteral("S"), q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
                     {QStringLiteral("D"), QDateTime(QDate(2026, 3, 11), QTime())}});
         },
         u("ATENÇÃO: Há orden(s) de compra(s) com a emissão maior que a emissão da nota !"), false},
        {"15 purchase order issued the day of the invoice, at its hour",
         [](T &t, C &c, D &q) {
             c.validarEmissaoOrdemCompra = true;
             // Equal to the issue date to the minute: the order is not later, so the save passes
             // without a message.
             t.exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, DATA_EMISSAO) "
                                   "VALUES (2, :S, :D)"),
                    {{QStringLiteral("S"), q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
                     {QStringLiteral("D"), QDateTime(QDate(2026, 3, 10), QTime())}});
         },
         {}, true},
        {"17.1 a reception for a category that does not update stock",
         [](T &t, C &c, D &q) {
             // The flow code is part of the setup of this refusal, together with category 8, whose
             // stock flag is N.
             c.vFluxoEntrada = QStringLiteral("EN");
             set(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 8);
             // The reception is matched to the invoice by its document number, series 1 and entity
             // 50, which is the entity of supplier 701.
             t.exec(QStringLiteral("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, ID_ENTIDADE) "
                                   "VALUES (77, 'N', :N, '1', 50)"),
                    {{QStringLiteral("N"), q.FieldByName(QStringLiteral("NOTA_ENTRADA")).Value()}});
         },
         u("A categoria usada é do tipo \"não atualiza estoque entrada\", porém existe recepção para esta nota.\rNão é possível gravar a nota."), false},
        {"17.2 the category asks for a reception", [](T &, C &, D &q) { set(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 5); },
         u("A categoria usada esta marcada que Solicita Recepção , porém não existe recepção para esta nota.\rInforme uma Recepção!"), false},
        {"18.2 cost object not allowed for the account",
         [](T &t, C &c, D &q) {
             // The account rules of check 18 are tried with the unified chart of accounts switched
             // on in every one of these cases.
             c.planoContasUnificado = true;
             t.exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, POSSUI_OBJETO_CUSTO) VALUES (3102, 1, 1)"));
             // The cost object exists and is active, and the account accepts cost objects. What
             // the refusal is about is that no row allows this object for account 3102.
             t.exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (5, 'Abate', 1)"));
             set(q, "CODIGO_EMPENHO", 3102);
             set(q, "CODIGO_OBJETO_CUSTO", 5);
         },
         u("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "), false},
        {"18.4 account that is not a financial commitment",
         [](T &, C &c, D &q) {
             // Account 3101 is not written by any case, so it is unknown both as an account and as
             // a commitment.
             c.planoContasUnificado = true;
             set(q, "CODIGO_EMPENHO", 3101);
         },
         u("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "),
         false},
        {"18 a leaf account of a branch's head office",
         [](T &t, C &c, D &q) {
             c.planoContasUnificado = true;
             // Makes company 1 a branch of company 2. The account is then registered under 2 and
             // still accepted for an invoice of 1.
             t.exec(QStringLiteral("INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (2, 1)"));
             t.exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA) VALUES (3103, 2)"));
             // The commitment has the account's number, 3103, and is active and marked as
             // financial; the account row alone is not what the case relies on.
             t.exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (3103, 'Insumos', 1, 1)"));
             set(q, "CODIGO_EMPENHO", 3103);
         },
         {}, true},
        {"18.4 ... that has child accounts",
         [](T &t, C &c, D &q) {
             c.planoContasUnificado = true;
             // Needs the branch, the account and the commitment of the previous case. The one new
             // row gives 3103 a child, 3104, so it is no longer a leaf, and the invoice accepted a
             // moment ago is refused.
             t.exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CODIGO_CONTA_PAI) VALUES (3104, 2, 3103)"));
             set(q, "CODIGO_EMPENHO", 3103);
         },
         u("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "),
         false},
        {"23 animal orders required", [](T &, C &, D &q) { set(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 6); },
         u("A Categoria informada exige que seja informada ao menos uma ordem de compra de animais!!"), false},
        {"24 negative total", [](T &, C &, D &q) { set(q, "VALOR_TOTAL", -0.01); }, negativo, false},
        {"26 contract instalment due before the entry",
         [](T &, C &c, D &q) {
             // The due date is reckoned from the entry date of the record, so the case holds on
             // whatever day the tests run.
             c.contratoDespesa = true;
             set(q, "ID_CONTRATO", 5);
             set(q, "VENCIMENTO_PARCELA", q.FieldByName(QStringLiteral("DATA_ENTRADA")).AsDateTime().addDays(-1));
         },
         u("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato!"), false},
        // The instalment may fall due on the entry day itself, whatever hour the entry carries.
        {"26 contract instalment due on the entry day", contrato(true, 5, em(10, 0, 0), em(10, 0, 0)), {}, true},
        {"26 due on the entry day, the entry at 09:30", contrato(true, 5, em(10, 9, 30), em(10, 0, 0)), {}, true},
        {"26 due the next day at midnight", contrato(true, 5, em(10, 23, 59), em(11, 0, 0)), {}, true},
        {"26 due the day before at 23:59", contrato(true, 5, em(10, 0, 0), em(9, 23, 59)), vencimentoContrato, false},
        {"26 no due date", contrato(true, 5, em(10, 0, 0), QDateTime()), vencimentoContrato, false},
        {"26 no contract", contrato(true, 0, em(10, 0, 0), em(9, 0, 0)), {}, true},
        {"26 not an expense contract", contrato(false, 5, em(10, 0, 0), em(9, 0, 0)), {}, true},
        {"27 category of other users", [](T &, C &, D &q) { set(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 7); },
         u("Usuário não possui permissão para a Categoria escolhida! Por favor, verifique!"), false},
        {"28.1 emitted after the physical reception",
         [](T &t, C &, D &q) {
             set(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 9);
             // Reception on 5 March, issue on 10 March: goods cannot arrive before their invoice
             // was issued, so this is a refusal and not a question.
             t.exec(QStringLiteral("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, CODIGO_EMPRESA, "
                                   "ID_ENTIDADE, DATA_RECEPCAO) VALUES (88, 'N', :N, '1', 1, 50, :D)"),
                    {{QStringLiteral("N"), q.FieldByName(QStringLiteral("NOTA_ENTRADA")).Value()}, {QStringLiteral("D"), QDateTime(QDate(2026, 3, 5), QTime())}});
         },
         u("Atenção! Existem problemas com a Data Emissão e Entrada da Nota. A Data Emissão da Nota está maior que a Data da Recepção Física das "
           "mercadorias! Recepção Física no. 88 feita na data: 05/03/2026! Verifique!"),
         false},
        {"28.2 entry date other than the reception's, answered Yes",
         [](T &t, C &, D &q) {
             set(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 9);
             // The reception of 12 March follows the issue of 10 March, so rule 28.1 is satisfied.
             // What differs is the entry date, still the default, and the answer Yes moves it to
             // the 12th.
             t.exec(QStringLiteral("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, CODIGO_EMPRESA, "
                                   "ID_ENTIDADE, DATA_RECEPCAO) VALUES (89, 'N', :N, '1', 1, 50, :D)"),
                    {{QStringLiteral("N"), q.FieldByName(QStringLiteral("NOTA_ENTRADA")).Value()}, {QStringLiteral("D"), QDateTime(QDate(2026, 3, 12), QTime())}});
         },
         u("Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias! Recepção Física no. 89 feita na data: "
           "12/03/2026! Deseja atualizar a Data Entrada da Nota? (S/N)"),
         true, core::mrYes},
        {"29 transport model without the towns", [](T &, C &, D &q) { set(q, "CODIGO_MODELO_DOCUMENTO", QStringLiteral("57")); },
         u("Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo Município Origem. Por favor, verifique!"), false},
        {"29 ... the destination next",
         [](T &, C &, D &q) {
             set(q, "CODIGO_MODELO_DOCUMENTO", QStringLiteral("57"));
             set(q, "ORIGEM_FRETE", 10);
         },
         u("Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo Município Destino. Por favor, verifique!"), false},
        {"29 model 63 without the towns", transporte("63", 0, 0), origemFrete, false},
        {"29 model 67 without the towns", transporte("67", 0, 0), origemFrete, false},
        {"29 model 67 without the destination", transporte("67", 10, 0), destinoFrete, false},
        {"29 model 63 with both towns", transporte("63", 10, 11), {}, true},
        {"29 model 58 asks for no town", transporte("58", 0, 0), {}, true},
        {"29 model 06 asks for no town", transporte("06", 0, 0), {}, true},
        {"29 closed in the detail window: not asked",
         [](T &, C &c, D &q) {
             // With the invoice reported as closed the towns are not asked for, though the model
             // is 57 and both are empty.
             c.notaFechada = [] { return true; };
             set(q, "CODIGO_MODELO_DOCUMENTO", QStringLiteral("57"));
         },
         {}, true},
        // Last: it switches the installation to the country whose invoices carry a stamped number.
        {"25 stamped number not registered",
         [](T &t, C &, D &q) {
             // This row stays for the next case as well, which writes none of its own and relies
             // on it.
             t.exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA) VALUES (5860)"));
             set(q, "NUMERO_TIMBRADO", QStringLiteral("T-1"));
         },
         u("Número Timbrado inválido ou não cadastrado! Por favor, verifique!"), false},
        {"25 stamped number of the supplier: the earliest validity",
         [](T &t, C &, D &q) {
             // This row has the lower id and the later validity, 1 January 2027. Taking the first
             // row found would give id 1, while the expected one is 2, valid until 1 June 2026.
             t.exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTROLE_TIMBRADO (ID_CONTROLE_TIMBRADO, NUMERO_TIMBRADO, DATA_VALIDADE, CODIGO_FORNECEDOR) "
                                   "VALUES (1, 'T-1', :D1, 701)"),
                    {{QStringLiteral("D1"), QDateTime(QDate(2027, 1, 1), QTime())}});
             t.exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTROLE_TIMBRADO (ID_CONTROLE_TIMBRADO, NUMERO_TIMBRADO, DATA_VALIDADE, CODIGO_FORNECEDOR) "
                                   "VALUES (2, 'T-1', :D2, 701)"),
                    {{QStringLiteral("D2"), QDateTime(QDate(2026, 6, 1), QTime())}});
             set(q, "NUMERO_TIMBRADO", QStringLiteral("T-1"));
         },
         {}, true},
    };
    // Incremented before use, so the first case has number 5001. A number of its own keeps a saved
    // case from being a duplicate of the next one.
    int numero = 5000;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ++numero;
        // A new record per case, because a refused one is still in insert and the context may have
        // been altered.
        abreRegistro();
        query->Insert();
        preenche(*query, numero);
        // After preenche, so that a case overrides valid values and can read the number and key of
        // the record.
        caso.prepara(*this, registro->contexto(), *query);
        // Created after the preparation, so it holds nothing but the dialogs of the save itself.
        core::DialogScript script;
        if (caso.resposta >= 0)
            script.answer(caso.resposta);
        const Resultado r = grava(*query, script);
        // A rule must refuse with a message and a silent abort. A text here would mean that an
        // error escaped instead, for example one from the database.
        EXPECT_EQ(r.erro, QString());
        EXPECT_EQ(r.gravada, caso.gravada);
        // Looked up by key and not by number, because the duplicate cases have put another invoice
        // with the same number into the table.
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                                {{QStringLiteral("S"), query->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}})
                      .toInt(),
                  caso.gravada ? 1 : 0);
        // Has to come before the test for an empty message: case 14 leaves it empty because its
        // text contains the number, and would otherwise be expected to show nothing.
        if (QLatin1String(caso.nome).startsWith(QLatin1String("14"))) {
            // One arg call fills both places of %1, since the invoice and its complement are the
            // same number here. The 1 after each slash is the series.
            EXPECT_EQ(r.mensagens.value(0), u("O N° da NF(%1/1) não pode ser igual ao N° da NF Complementar(%1/1)").arg(numero));
            EXPECT_EQ(script.shown().front().caption, u(".:: Advertência ::."));
        } else if (caso.mensagem.isEmpty()) {
            EXPECT_EQ(r.mensagens, QStringList());
        } else {
            // Only the first message is looked at; a save may show more after it.
            EXPECT_TRUE(r.mensagens.value(0).startsWith(caso.mensagem)) << r.mensagens.value(0).toStdString();
        }
        // The dialog alone proves little: this confirms that the answer Yes really changed the
        // entry date of the record.
        if (QLatin1String(caso.nome).startsWith(QLatin1String("28.2"))) {
            EXPECT_EQ(query->FieldByName(QStringLiteral("DATA_ENTRADA")).AsDateTime().date(), QDate(2026, 3, 12));
        }
        // Id 2 is the row with the earlier validity, and the save writes it into the record by
        // itself.
        if (QLatin1String(caso.nome).startsWith(QLatin1String("25 stamped number of"))) {
            EXPECT_EQ(query->FieldByName(QStringLiteral("ID_CONTROLE_TIMBRADO")).AsInteger(), 2);
        }
        if (!caso.gravada) { // a refused post leaves the record in insert with what was typed
            EXPECT_EQ(query->State(), dataset::dsInsert);
        }
    }
}


// --- defaults, writes and the faults made sound ---------------------------------------------------------

TEST_F(NotaEntradaRegrasTest, NewRowDefaults)
{
    // Looks at the record straight after Insert, before any field is typed or saved.
    abreRegistro();
    query->Insert();
    auto v = [&](const char *f) { return query->FieldByName(QString::fromLatin1(f)).Value(); };
    EXPECT_EQ(v("TIPO_FRETE").toString(), QStringLiteral("C"));
    // Comes from the company selected in the context, and the name checked next from that
    // company's row.
    EXPECT_EQ(v("CODIGO_EMPRESA").toInt(), 1);
    EXPECT_EQ(v("RAZAO_SOCIAL_EMPRESA").toString(), u("Frigorífico Serra Azul"));
    EXPECT_EQ(v("CONFERIDA").toString(), QStringLiteral("N"));
    EXPECT_EQ(v("SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(v("DESCRICAO_SITUACAO").toString(), QStringLiteral("ABERTA"));
    EXPECT_EQ(v("ORIGEM").toString(), QStringLiteral("M"));
    EXPECT_EQ(v("TIPO_DOCUMENTOS_RELACIONADOS").toString(), QStringLiteral("NE"));
    EXPECT_EQ(v("CODIGO_INDICE").toInt(), 1);
    // The key is there as soon as the row is new, not just after the save. Several cases rely on
    // this to write rows that refer to the invoice before it exists.
    EXPECT_GT(v("SEQUENCIAL_NOTA_ENTRADA").toLongLong(), 0);
    EXPECT_GT(v("SENHA").toLongLong(), 0);
    // Midnight of the database server's date, so the clock of the workstation plays no part.
    EXPECT_EQ(v("DATA_ENTRADA").toDateTime(), conn().serverDateTime().date().startOfDay());
    for (const char *z : {"TOTAL_PRODUTOS", "VALOR_TOTAL", "DESCONTOS", "FRETE", "VALOR_IPI", "SUBSTITUICAO_ICMS"})
        EXPECT_EQ(v(z).toDouble(), 0.0) << z;
    // Two new rows get keys of their own.
    const qint64 first = v("SEQUENCIAL_NOTA_ENTRADA").toLongLong();
    // Gives up the first row. Its key is not handed out again to the next one, as the comparison
    // below shows.
    query->Cancel();
    query->Insert();
    EXPECT_NE(v("SEQUENCIAL_NOTA_ENTRADA").toLongLong(), first);
}

// Follows one invoice through three saves: how empty fields are stored, what happens to the access
// key, and how the version moves from 1 to 2.
TEST_F(NotaEntradaRegrasTest, StoredValuesNullAsZeroAndTheKeyOfAnImportedInvoiceKept)
{
    abreRegistro();
    query->Insert();
    preenche(*query, 6001);
    set(*query, "DESCONTOS", QVariant());
    set(*query, "FRETE", QVariant());
    set(*query, "CONFERIDA", QVariant());
    set(*query, "CODIGO_CLIENTE", 0);
    set(*query, "CHAVE_ACESSO_NFE", QStringLiteral("41260304252011000110550010000060011000060015"));
    set(*query, "ID_MODELO_DOCUMENTO_EFD", 9); // not electronic: the key is cleared
    core::DialogScript script;
    ASSERT_TRUE(grava(*query, script).gravada);
    const QVariant seq = query->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // Read with SQL and not from the record, because the point is what the table holds.
    const db::ResultSet r = conn().query(QStringLiteral("SELECT DESCONTOS, FRETE, CONFERIDA, CODIGO_CLIENTE, CHAVE_ACESSO_NFE, VERSAO_REGISTRO "
                                                        "FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                                         {{QStringLiteral("S"), seq}});
    EXPECT_EQ(r.value(0, 0).toDouble(), 0.0);
    // A null would also convert to 0.0, so the zero above proves nothing without this.
    EXPECT_FALSE(r.value(0, 0).isNull());
    EXPECT_EQ(r.value(0, 1).toDouble(), 0.0);
    EXPECT_EQ(r.value(0, 2).toString(), QStringLiteral("N"));
    // A client code of 0 means no client and is stored as null, the opposite of the amounts, where
    // null becomes 0.
    EXPECT_TRUE(r.value(0, 3).isNull());
    // The key typed was complete, but model 9 is not electronic, so the save empties it.
    EXPECT_TRUE(r.value(0, 4).isNull());
    // The first save writes version 1; the tests of competing clerks depend on this counter.
    EXPECT_EQ(r.value(0, 5).toInt(), 1);

    // An imported invoice keeps its stored key when an electronic model is saved again.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = '1', CHAVE_ACESSO_NFE = :K WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
         {{QStringLiteral("K"), QStringLiteral("KEYSTORED")}, {QStringLiteral("S"), seq}});
    // The row was changed by SQL behind the record, so it is read anew. Otherwise the record would
    // still hold the invoice without a key.
    abreRegistro();
    ASSERT_TRUE(query->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), seq, {}));
    query->Edit();
    set(*query, "VALOR_TOTAL", QVariant());
    set(*query, "OBSERVACOES", QStringLiteral("conferida"));
    ASSERT_TRUE(grava(*query, script).gravada);
    const db::ResultSet r2 = conn().query(QStringLiteral("SELECT VALOR_TOTAL, OBSERVACOES, CHAVE_ACESSO_NFE, VERSAO_REGISTRO "
                                                         "FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                                          {{QStringLiteral("S"), seq}});
    EXPECT_EQ(r2.value(0, 0).toDouble(), 0.0);
    EXPECT_FALSE(r2.value(0, 0).isNull());
    EXPECT_EQ(r2.value(0, 1).toString(), QStringLiteral("conferida"));
    // Model 9 is still on the row; with IMPORTADA set to 1 the save leaves the key alone, where
    // the first save emptied it.
    EXPECT_EQ(r2.value(0, 2).toString(), QStringLiteral("KEYSTORED"));
    // One save, one step: the direct UPDATE in between did not touch the version.
    EXPECT_EQ(r2.value(0, 3).toInt(), 2);
    // A second save of the same clerk goes through (the record carries the version it wrote).
    query->Edit();
    set(*query, "OBSERVACOES", QStringLiteral("de novo"));
    EXPECT_TRUE(grava(*query, script).gravada);
}

TEST_F(NotaEntradaRegrasTest, OwnNumbersPerCompanyAndKind)
{
    // Saves one invoice numbered 0 in category 3 and returns the number it received. Each call has
    // its own record and context, so the sequence can only be carried on by the database.
    auto novaNota = [&](bool produtor) {
        ContextoNotaEntrada ctx = contextoPadrao();
        ctx.vNFE_Produtor_Rural = produtor;
        abreRegistro(ctx);
        query->Insert();
        preenche(*query, 0);
        set(*query, "SEQUENCIAL_CATEGORIA_ENTRADA", 3);
        // Producer invoices must have a series from 920 to 969; with the series 1 of preenche,
        // check 3 would refuse the save.
        if (produtor)
            set(*query, "SERIE", QStringLiteral("930"));
        core::DialogScript script;
        EXPECT_TRUE(grava(*query, script).gravada) << script.texts().join(QLatin1Char('|')).toStdString();
        return query->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger();
    };
    EXPECT_EQ(novaNota(false), 1);
    EXPECT_EQ(novaNota(false), 2);
    // The fourth call returns 3 and not 4, so the producer invoice in between used up nothing of
    // the ordinary sequence.
    EXPECT_EQ(novaNota(true), 1); // producer invoices are numbered apart
    EXPECT_EQ(novaNota(false), 3);
}

// The numbering and the insert must stand or fall together. If the number stayed taken after a
// failed insert, the sequence would have a gap.
TEST_F(NotaEntradaRegrasTest, SaveFailingAtItsLastStatementLeavesNothing)
{
    // Own numbering (a write) and then the insert, which fails on a key already taken.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA) VALUES (424242, 1, 1)"));
    abreRegistro();
    query->Insert();
    preenche(*query, 0);
    set(*query, "SEQUENCIAL_CATEGORIA_ENTRADA", 3);
    set(*query, "SEQUENCIAL_NOTA_ENTRADA", 424242);
    core::DialogScript script;
    // The cause is a key that is already in the table, which no check looks for. The error comes
    // from the database and arrives as a text in erro, not as a silent abort.
    const Resultado r = grava(*query, script);
    EXPECT_FALSE(r.gravada);
    EXPECT_FALSE(r.erro.isEmpty());
    // No counter row is left, though the numbering was written before the insert failed.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NUMERACAO_NFE")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA")).toInt(), 1);
    // The clerk must be able to correct the record and save again, so it has to remain in an
    // editing state.
    EXPECT_TRUE(query->State() == dataset::dsInsert || query->State() == dataset::dsEdit);
    // With the cause removed the same record saves, and its number is the first one.
    set(*query, "SEQUENCIAL_NOTA_ENTRADA", 424243);
    EXPECT_TRUE(grava(*query, script).gravada);
    // The number is 1, as if the failed attempt had not taken place.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 424243")).toInt(), 1);
}

// Two sessions read the same version of an invoice and both edit it. The first save wins and the
// second must be refused without overwriting it.
TEST_F(NotaEntradaRegrasTest, SecondClerkEditingTheSameInvoiceIsRefusedAndNothingIsLost)
{
    abreRegistro();
    query->Insert();
    preenche(*query, 7001);
    core::DialogScript script;
    ASSERT_TRUE(grava(*query, script).gravada);
    const QVariant seq = query->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();

    // Clerk B on a session of their own.
    auto outra = test::openAgain(settings());
    // The database object is attached to the connection held by outra and does not own it. The
    // locals are destroyed in reverse order, so the query and its record go before the session
    // they use.
    db::Database outroBanco;
    outroBanco.setDatabaseName(QStringLiteral("Outro_Banco"));
    outroBanco.attach(outra.get());
    NotaEntradaRegistro registroB(contextoPadrao());
    auto b = abre(registroB, &outroBanco);
    // Both sides stand on the row and go into edit before either saves, so each holds version 1.
    ASSERT_TRUE(b->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), seq, {}));
    ASSERT_TRUE(query->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), seq, {}));
    query->Edit();
    b->Edit();
    set(*query, "OBSERVACOES", QStringLiteral("do A"));
    set(*b, "OBSERVACOES", QStringLiteral("do B"));
    EXPECT_TRUE(grava(*query, script).gravada);
    // A's save has raised the version to 2, so B's update, which still expects 1, finds no row to
    // change.
    const Resultado r = grava(*b, script);
    EXPECT_FALSE(r.gravada);
    EXPECT_EQ(r.mensagens.value(0), MensagemNotaAlteradaPorOutroUsuario(seq.toDouble()));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT OBSERVACOES FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                            {{QStringLiteral("S"), seq}})
                  .toString(),
              QStringLiteral("do A"));
    // A refusal must not throw the typed text away: B can still copy it before reading the invoice
    // again.
    EXPECT_EQ(b->State(), dataset::dsEdit); // B keeps what was typed
    EXPECT_EQ(b->FieldByName(QStringLiteral("OBSERVACOES")).AsString(), QStringLiteral("do B"));
    // An invoice deleted meanwhile is refused the same way.
    exec(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), {{QStringLiteral("S"), seq}});
    query->Edit();
    set(*query, "OBSERVACOES", QStringLiteral("depois"));
    // A new script, because the first one already has the message of B's refusal at position 0 and
    // the check would pass on that.
    core::DialogScript script2;
    // A's version is current, but the row is gone. Either way the update touches no row, hence the
    // same message.
    EXPECT_EQ(grava(*query, script2).mensagens.value(0), MensagemNotaAlteradaPorOutroUsuario(seq.toDouble()));
    // Releases B's query while registroB and the second database still exist.
    b.reset();
}

// The version protects an invoice only if every writer raises it. This test covers three that
// write with their own SQL and not through the record.
TEST_F(NotaEntradaRegrasTest, WritersOfTheInvoiceOutsideTheRecordMakeAnEarlierReadingStale)
{
    // Clerk B has the invoice open in the window (a session of their own) while another clerk cancels it,
    // sends it for analysis or prints its number. B's save must be refused, and what the other clerk wrote
    // must stay.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SERIE, SEQUENCIA_NOTA) VALUES (1, '1', 6002)"));
    // Hides the Caso of the header checks inside this test; it describes a writer and what it
    // leaves behind.
    struct Caso
    {
        const char *nome;
        // The write made behind B's back; it receives the key of the invoice.
        std::function<void(double)> escreve;
        // The column the writer changes, and below it the value that must still be there after B's
        // attempt.
        const char *coluna;
        QVariant esperado;
    };
    // The letters are the situations the writers leave, C and O. The expected 6003 follows from
    // the sequence row above, which stands at 6002 for series 1.
    const Caso casos[] = {
        {"cancellation", [](double s) { CancelaNotaSuprimentos(int(s)); }, "SITUACAO", QStringLiteral("C")},
        {"sent for analysis", [this](double s) { enviaParaAnalise(conn(), s); }, "SITUACAO", QStringLiteral("O")},
        {"printed number", [this](double s) { customer_layouts::FonteNotaBanco(conn()).numera(s, 1); }, "NOTA_ENTRADA", 6003},
    };
    auto outra = test::openAgain(settings());
    db::Database outroBanco;
    outroBanco.setDatabaseName(QStringLiteral("Outro_Banco"));
    outroBanco.attach(outra.get());
    abreRegistro();
    // One number per round, so the invoices do not collide as duplicates.
    int numero = 101;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        query->Insert();
        preenche(*query, numero++);
        core::DialogScript script;
        ASSERT_TRUE(grava(*query, script).gravada);
        const QVariant seq = query->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();

        // Opened anew in each round, after the invoice is stored, since a query opened earlier
        // would not contain it.
        NotaEntradaRegistro registroB(contextoPadrao());
        auto b = abre(registroB, &outroBanco);
        ASSERT_TRUE(b->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), seq, {}));
        b->Edit();
        set(*b, "OBSERVACOES", QStringLiteral("do B"));
        // Falls between B's reading and B's save, the moment in which an older version becomes
        // stale.
        caso.escreve(seq.toDouble());
        core::DialogScript scriptB;
        const Resultado r = grava(*b, scriptB);
        EXPECT_FALSE(r.gravada);
        EXPECT_EQ(r.mensagens.value(0), MensagemNotaAlteradaPorOutroUsuario(seq.toDouble()));
        // A column name cannot be bound as a parameter, so it is put into the text; it comes from
        // the fixed table above. The key is bound as usual.
        const db::ResultSet linha = conn().query(QStringLiteral("SELECT %1, OBSERVACOES FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S")
                                                     .arg(QLatin1String(caso.coluna)),
                                                 {{QStringLiteral("S"), seq}});
        // Compared as text, so one check serves both the letters and the number 6003.
        EXPECT_EQ(linha.value(0, 0).toString(), caso.esperado.toString());
        EXPECT_TRUE(linha.value(0, 1).isNull()) << "B's text was not written";
        // Read again, B's change saves.
        b->Cancel();
        // Cancel gives up the edit, and closing and opening fetches the row with its new version.
        // Without the new reading the save would be refused again.
        b->Close();
        b->Open();
        ASSERT_TRUE(b->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), seq, {}));
        b->Edit();
        set(*b, "OBSERVACOES", QStringLiteral("do B"));
        // The previous script holds the refusal, so a new one is used and its texts are printed
        // should this save fail.
        core::DialogScript scriptB2;
        EXPECT_TRUE(grava(*b, scriptB2).gravada) << scriptB2.texts().join(QLatin1Char('|')).toStdString();
        b.reset();
    }
}

// The same holder, number 555, is tried first as closed and then as cancelled. The save must find
// it by itself and name it, so that the user does not get the text of an index violation.
TEST_F(NotaEntradaRegrasTest, AKeyAnotherOpenInvoiceOfTheCompanyCarriesIsRefusedWithItsNumber)
{
    // Invoice 555 of the company already carries the key; a typed invoice with the same key is refused before
    // the database's unique index would answer with its own text. A cancelled holder leaves the key free.
    const QString chave = QStringLiteral("4126030425201100011055001000001001100001001");
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, CHAVE_ACESSO_NFE, SITUACAO) "
                        "VALUES (555, 1, 555, :K, 'F')"),
         {{QStringLiteral("K"), chave}});
    const struct
    {
        const char *nome;
        const char *situacaoOutra;
        bool gravada;
    } casos[] = {{"held by a closed invoice", "F", false}, {"held by a cancelled one", "C", true}};
    int numero = 301;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Changes the existing holder and adds no second one, so the cases differ in its situation
        // alone.
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = :S WHERE SEQUENCIAL_NOTA_ENTRADA = 555"),
             {{QStringLiteral("S"), QString::fromLatin1(caso.situacaoOutra)}});
        ContextoNotaEntrada ctx = contextoPadrao();
        ctx.detalheVisivel = [] { return false; }; // an automatic save: the key's own check only warns
        abreRegistro(ctx);
        query->Insert();
        preenche(*query, numero++);
        set(*query, "ID_MODELO_DOCUMENTO_EFD", 10);
        set(*query, "CHAVE_ACESSO_NFE", chave);
        core::DialogScript script;
        const Resultado r = grava(*query, script);
        EXPECT_EQ(r.gravada, caso.gravada);
        EXPECT_EQ(r.erro, QString());
        // The message is expected at position 1: the key has 43 digits, so the warning about its
        // length comes first at position 0.
        if (!caso.gravada) {
            EXPECT_EQ(r.mensagens.value(1), u("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\rDocumento: 555"));
        }
        // Refused, the key remains on invoice 555 alone. Saved, it is on two rows, one of them
        // cancelled.
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = :K"), {{QStringLiteral("K"), chave}}).toInt(),
                  caso.gravada ? 2 : 1);
    }
}

// Two threads save 150 invoices each in the category that numbers itself. The numbers must come
// out distinct, with no gap and no failed save.
TEST_F(NotaEntradaRegrasTest, ConcurrentNewInvoicesNeverShareANumberAndNoneIsLost)
{
    if (test::testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "two writers at once: the server backend";
    constexpr int kPorThread = 150;
    // Counted by both threads, hence atomic; the list of texts next to it is not safe to share and
    // has the mutex.
    std::atomic<int> falhas{0};
    QStringList erros;
    std::mutex m;
    // Each thread has its own connection, database, record and query. What the threads share is
    // the failure count and the list of errors.
    auto clerk = [&](int id) {
        auto c = test::openAgain(settings());
        db::Database banco;
        banco.setDatabaseName(QStringLiteral("Banco_%1").arg(id));
        banco.attach(c.get());
        NotaEntradaRegistro reg(contextoPadrao());
        auto q = abre(reg, &banco);
        for (int i = 0; i < kPorThread; ++i) {
            try {
                q->Insert();
                // Number 0 makes each save fetch the next number, which is the step the two
                // threads compete for.
                preenche(*q, 0);
                set(*q, "SEQUENCIAL_CATEGORIA_ENTRADA", 3);
                forms::gravaRegistro(*q, nullptr);
            } catch (const std::exception &e) {
                ++falhas;
                std::lock_guard<std::mutex> lock(m);
                erros << QString::fromUtf8(e.what());
                // A failed save leaves the record in an editing state, and the next Insert should
                // start from a settled one.
                if (q->State() != dataset::dsBrowse)
                    q->Cancel();
            }
        }
    };
    std::thread a(clerk, 1), b(clerk, 2);
    // Both threads must have ended before falhas, erros and the table are looked at.
    a.join();
    b.join();
    EXPECT_EQ(falhas.load(), 0) << erros.join(QLatin1Char('\n')).toStdString();
    // The four figures work together: 300 rows, 300 different numbers, lowest 1 and highest 300
    // leave no room for a repeat or a gap.
    const db::ResultSet r = conn().query(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NOTA_ENTRADA), MIN(NOTA_ENTRADA), MAX(NOTA_ENTRADA) "
                                                        "FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 3"));
    EXPECT_EQ(r.value(0, 0).toInt(), 2 * kPorThread);
    EXPECT_EQ(r.value(0, 1).toInt(), 2 * kPorThread);
    EXPECT_EQ(r.value(0, 2).toInt(), 1);
    EXPECT_EQ(r.value(0, 3).toInt(), 2 * kPorThread);
}

// One clerk of the race below, in a process of its own: opens the record on the database the parent names, keys
// in the invoice of the number it is given, waits for the parent's go and saves; prints whether it saved and
// every message it was shown. Skipped when run on its own.
TEST(BalconistaNotaDigitada, SavesTheInvoiceItIsGiven)
{
    // The variable is the switch: the parent test sets it for its children, and in a normal run it
    // is empty and the test is skipped.
    const QString pasta = qEnvironmentVariable("KORVA_BALCONISTA_PASTA");
    if (pasta.isEmpty())
        GTEST_SKIP() << "one clerk of TypedInvoiceSavedByFourClerksAtOnceIsSavedOnce, started by it";
    // The child is a separate process and cannot reach the parent's settings(), so the target,
    // user and password arrive through the environment.
    const db::ConnectionSettings s{qEnvironmentVariable("KORVA_BALCONISTA_ALVO"), qEnvironmentVariable("KORVA_BALCONISTA_USUARIO"),
                                   qEnvironmentVariable("KORVA_BALCONISTA_SENHA")};
    auto c = test::openAgain(s);
    db::Database banco;
    banco.setDatabaseName(QStringLiteral("Data_Base"));
    banco.attach(c.get());
    {
        // The static helpers of the fixture are used without its SetUp, which would seed the
        // database a second time while the parent is using it.
        NotaEntradaRegistro reg(NotaEntradaRegrasTest::contextoPadrao());
        auto q = NotaEntradaRegrasTest::abre(reg, &banco);
        q->Insert();
        NotaEntradaRegrasTest::preenche(*q, qEnvironmentVariable("KORVA_BALCONISTA_NUMERO").toInt());
        core::DialogScript script;
        // The process id makes the name unique, so the parent can count the clerks that are ready
        // by counting files.
        QFile pronto(QDir(pasta).filePath(QStringLiteral("pronto-%1").arg(QCoreApplication::applicationPid())));
        // Opening for writing creates the file, and its existence is the signal. Everything slow,
        // connecting and filling in, lies before this point, so what follows the go is little more
        // than the save.
        ASSERT_TRUE(pronto.open(QIODevice::WriteOnly));
        pronto.close();
        // Looks about once a millisecond. After 30000 looks it goes on without the signal, so a
        // child cannot hang for ever.
        for (int i = 0; i < 30000 && !QFile::exists(QDir(pasta).filePath(QStringLiteral("vai"))); ++i)
            QThread::msleep(1);
        std::string saida;
        try {
            forms::gravaRegistro(*q, nullptr);
            // These words are a small protocol with the parent, which searches the output for
            // them. Changing one means changing the other side too.
            saida = "GRAVADA\n";
        } catch (const core::EAbort &) {
            saida = "RECUSADA\n";
        } catch (const core::Error &e) {
            saida = "ERRO " + e.message().toStdString() + "\n";
        }
        // The messages follow directly after the result line; the parent looks for the refusal and
        // its message as one piece.
        for (const QString &t : script.texts())
            saida += "MENSAGEM " + t.toStdString() + "\n";
        // Written in one go after the save, so that result and messages stay together among the
        // lines the test framework prints.
        std::cout << saida << std::flush;
    }
}

// Four clerks, each in a process of its own, save one typed invoice of the same supplier, number and series at the
// same moment, round after round: the lock of supplier, number and series inside the save's transaction lets one
// save it and each of the others is refused with the duplicate's message; the database keeps one invoice.
TEST_F(NotaEntradaRegrasTest, TypedInvoiceSavedByFourClerksAtOnceIsSavedOnce)
{
    if (test::testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "four writers at once: the server backend";
    // The collision depends on timing, so one round would prove little; 30 rounds give it many
    // chances to occur.
    constexpr int kRodadas = 30;
    constexpr int kBalconistas = 4;
    int umaSo = 0;
    for (int rodada = 1; rodada <= kRodadas; ++rodada) {
        // A new directory per round, so that the signal files of the last round cannot start the
        // clerks of this one too early.
        QTemporaryDir pasta;
        ASSERT_TRUE(pasta.isValid());
        // Rounds use numbers 7001 to 7030, so an invoice saved in one does not turn the next into
        // a refusal for all four.
        const int numero = 7000 + rodada;
        std::vector<std::unique_ptr<QProcess>> processos;
        for (int i = 0; i < kBalconistas; ++i) {
            auto p = std::make_unique<QProcess>();
            // Starts from the parent's own environment, so the child also finds its libraries and
            // whatever else it was set up with.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("KORVA_BALCONISTA_PASTA"), pasta.path());
            env.insert(QStringLiteral("KORVA_BALCONISTA_ALVO"), settings().target);
            env.insert(QStringLiteral("KORVA_BALCONISTA_USUARIO"), settings().user);
            env.insert(QStringLiteral("KORVA_BALCONISTA_SENHA"), settings().password);
            env.insert(QStringLiteral("KORVA_BALCONISTA_NUMERO"), QString::number(numero));
            p->setProcessEnvironment(env);
            // Error output is kept apart, so that it cannot land between the lines searched for
            // below.
            p->setProcessChannelMode(QProcess::SeparateChannels);
            // The child is this same test program, limited by the filter to the one clerk test.
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=BalconistaNotaDigitada.SavesTheInvoiceItIsGiven")});
            processos.push_back(std::move(p));
        }
        // All four keyed in and waiting: then the go.
        for (int i = 0; i < 60000 && QDir(pasta.path()).entryList({QStringLiteral("pronto-*")}, QDir::Files).size() < kBalconistas; ++i)
            QThread::msleep(1);
        // Creating this file releases all the waiting clerks at once, which is what brings their
        // saves together.
        QFile vai(QDir(pasta.path()).filePath(QStringLiteral("vai")));
        ASSERT_TRUE(vai.open(QIODevice::WriteOnly));
        vai.close();
        int gravadas = 0, recusadas = 0;
        for (auto &p : processos) {
            // Up to two minutes: the clerks queue on the lock, and each one finishes its
            // transaction before the next can continue.
            ASSERT_TRUE(p->waitForFinished(120000));
            const QString saida = QString::fromUtf8(p->readAllStandardOutput());
            EXPECT_EQ(p->exitCode(), 0) << saida.toStdString() << p->readAllStandardError().toStdString();
            // The refusal is accepted only with the full text of the duplicate message as its
            // first message. Any other outcome, such as a database error, fails the round.
            if (saida.contains(QStringLiteral("GRAVADA\n")))
                ++gravadas;
            else if (saida.contains(QStringLiteral("RECUSADA\nMENSAGEM ") + MensagemNotaDuplicada() + QLatin1Char('\n')))
                ++recusadas;
            else
                ADD_FAILURE() << "round " << rodada << ": " << saida.toStdString();
        }
        EXPECT_EQ(gravadas, 1) << "round " << rodada;
        EXPECT_EQ(recusadas, kBalconistas - 1) << "round " << rodada;
        // Asks the database as well, so the result does not rest on what the processes reported.
        const int notas = notasComNumero(numero);
        EXPECT_EQ(notas, 1) << "round " << rodada;
        umaSo += notas == 1 ? 1 : 0;
    }
    // Every round has to have ended with one invoice; the count shows at a glance how many did
    // when some fail.
    EXPECT_EQ(umaSo, kRodadas);
}

// The database's own guard, for a writer that does not take the save's lock: a second live invoice of the
// company's supplier, number, series, species, origin and property is refused with the record's duplicate
// message, not the database's; a cancelled one, another series or another supplier's is not.
TEST_F(NotaEntradaRegrasTest, TheDatabaseRefusesASecondLiveInvoiceOfOneSupplierNumberAndSeries)
{
    const NotaEntradaRegistro registro(contextoPadrao());
    QString mensagem;
    // Writes straight to the table, past every check of the record, and returns whether the
    // database accepted it. A refusal leaves its text in mensagem.
    const auto insere = [&](int seq, int fornecedor, const char *serie, const char *situacao) {
        try {
            exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, "
                                "ESPECIE, SITUACAO) VALUES (:S, 1, :F, 55, :SE, 'NFE', :SI)"),
                 db::Params{}
                     .set(QStringLiteral("S"), seq)
                     .set(QStringLiteral("F"), fornecedor)
                     .set(QStringLiteral("SE"), QString::fromLatin1(serie))
                     .set(QStringLiteral("SI"), QString::fromLatin1(situacao)));
            return true;
        } catch (const db::DatabaseError &e) {
            mensagem = e.message();
            return false;
        }
    };
    EXPECT_TRUE(insere(1, 701, "1", "A"));
    // Differs from the first in key and situation alone. A closed invoice counts as live just like
    // an open one.
    EXPECT_FALSE(insere(2, 701, "1", "F")) << "a second live one";
    EXPECT_EQ(mensagem, MensagemNotaDuplicada());
    EXPECT_TRUE(insere(3, 701, "2", "A")) << "another series";
    EXPECT_TRUE(insere(4, 702, "1", "A")) << "another supplier";
    // Accepted while invoice 1 is still live: a cancelled row is left out of the comparison.
    EXPECT_TRUE(insere(5, 701, "1", "C")) << "a cancelled one";
    // Frees the combination. Both earlier rows that hold it, 1 and 5, are now cancelled, so a live
    // one can be written again.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_ENTRADA = 1"));
    EXPECT_TRUE(insere(6, 701, "1", "A")) << "once the first is cancelled";
}

// Takes one invoice from open to closed. The origin of a complement is asked for at the closing
// alone, and the closing then also updates the bulletin linked to the invoice.
TEST_F(NotaEntradaRegrasTest, ChecksOfTheClosingPostAndItsFollowUpWrites)
{
    exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SITUACAO) VALUES (3, 'A')"));
    ContextoNotaEntrada ctx = contextoPadrao();
    // The partner is a client here, so the supplier fields are emptied below and the check for a
    // partner must look at CODIGO_CLIENTE.
    ctx.campoParceiro = QStringLiteral("CODIGO_CLIENTE");
    ctx.legendaParceiro = QStringLiteral("Cliente");
    abreRegistro(ctx);
    query->Insert();
    preenche(*query, 8001);
    set(*query, "CODIGO_FORNECEDOR", QVariant());
    set(*query, "RAZAO_SOCIAL_FORNECEDOR", QVariant());
    set(*query, "CODIGO_CLIENTE", 802);
    set(*query, "SEQUENCIAL_CATEGORIA_ENTRADA", 4); // complement of a return
    set(*query, "NOTA_COMPLEMENTO", 99);
    set(*query, "SERIE_COMPLEMENTO", QStringLiteral("2"));
    core::DialogScript script;
    // Invoice 99 of series 2 does not exist yet, and the open invoice is saved all the same.
    ASSERT_TRUE(grava(*query, script).gravada) << script.texts().join(QLatin1Char('|')).toStdString(); // open: not asked
    EXPECT_EQ(query->FieldByName(QStringLiteral("ORIGEM")).AsString(), QStringLiteral("M")); // a return that is not printed
    // Closing it without its origin is refused.
    query->Edit();
    set(*query, "SITUACAO", QStringLiteral("F"));
    // The refused record stays in edit with situation F already set, which is why the next changes
    // need neither another Edit nor the situation again.
    Resultado r = grava(*query, script);
    EXPECT_FALSE(r.gravada);
    EXPECT_EQ(r.mensagens.value(0), u("A categoria Informada (COMPLEMENTO DEVOLUCAO) é do tipo \"Nota de Complemento\" e necessita da NF de Origem. \r"
                                      "A NF informada (99-2) não existe."));
    // With the origin there, the close passes and the bulletin of a closed, not printed invoice is closed.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_CLIENTE, NOTA_ENTRADA, SERIE) "
                        "VALUES (-9, 1, 802, 99, '2')"));
    set(*query, "DESCRICAO_SITUACAO", QStringLiteral("FECHADA"));
    set(*query, "ID_BOLETIM_OCORRENCIA_DEV", 3);
    // A new script, so that the refusal above is not among the texts of this save.
    core::DialogScript script2;
    r = grava(*query, script2);
    EXPECT_TRUE(r.gravada) << r.mensagens.join(QLatin1Char('|')).toStdString() << r.erro.toStdString();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = 3")).toString(),
              QStringLiteral("I"));
}

// Shows that the rule applies to the step from open to closed and not to every save of a closed
// invoice.
TEST_F(NotaEntradaRegrasTest, EquipmentRequiredWhenClosing)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
    abreRegistro();
    query->Insert();
    preenche(*query, 8101);
    core::DialogScript script;
    ASSERT_TRUE(grava(*query, script).gravada);
    const QVariant seq = query->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // ID_BEM 0 is treated as not filled in, the same as an empty one would be.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, ID_BEM) VALUES (1, :S, 0)"),
         {{QStringLiteral("S"), seq}});
    query->Edit();
    set(*query, "SITUACAO", QStringLiteral("F"));
    // The first closing attempt. It leaves the record in edit, so the attempt after the correction
    // continues with the same input.
    Resultado r = grava(*query, script);
    EXPECT_FALSE(r.gravada);
    EXPECT_EQ(r.mensagens.value(0), u("Atenção! Na Distribuição Financeira, o Patrimônio não foi informado!\nPor favor, verifique!"));
    // With 12 on the cost line the same closing passes, so the missing equipment was the one
    // obstacle.
    exec(QStringLiteral("UPDATE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET ID_BEM = 12"));
    core::DialogScript script2;
    EXPECT_TRUE(grava(*query, script2).gravada);
    // Saving the closed invoice again does not check it again.
    exec(QStringLiteral("UPDATE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET ID_BEM = NULL"));
    // The equipment has been removed again, and the invoice still saves, because it was closed
    // before this edit began.
    query->Edit();
    set(*query, "OBSERVACOES", QStringLiteral("x"));
    EXPECT_TRUE(grava(*query, script2).gravada);
}

// The delete goes through the record protocol too, and its check must run before the row is
// touched.
TEST_F(NotaEntradaRegrasTest, DeletingAnInvoiceWithPurchaseOrdersIsRefused)
{
    abreRegistro();
    query->Insert();
    preenche(*query, 9001);
    core::DialogScript script;
    ASSERT_TRUE(grava(*query, script).gravada);
    const QVariant seq = query->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, :S)"),
         {{QStringLiteral("S"), seq}});
    // The abort is silent, so the reason appears in the script created above, which is still
    // listening.
    EXPECT_THROW(forms::excluiRegistro(*query, nullptr), core::EAbort);
    EXPECT_EQ(script.texts().value(0),
              u("NÃO FOI POSSÍVEL EXCLUIR A NOTA PORQUE POSSUI ORDEM DE COMPRA. EXCLUA A ORDEM DE COMPRA ANTES DE EXCLUIR A NOTA"));
    // The refusal has to leave the invoice in the table.
    EXPECT_EQ(notasComNumero(9001), 1);
    exec(QStringLiteral("DELETE FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE"));
    // With the order gone the same call on the same record succeeds, so the refused attempt left
    // the record usable.
    forms::excluiRegistro(*query, nullptr);
    EXPECT_EQ(notasComNumero(9001), 0);
}

TEST_F(NotaEntradaRegrasTest, OriginOfAComplementChainAndACycle)
{
    // 3 complements 2, which complements 1; 11 and 12 complement each other.
    const char *notas[][5] = {{"1", "100", "1", nullptr, nullptr}, {"2", "200", "1", "100", "1"}, {"3", "300", "1", "200", "1"},
                              {"11", "110", "1", "120", "1"},     {"12", "120", "1", "110", "1"}};
    // The columns of the table are key, number, series, complement's number and complement's
    // series. A null pointer becomes a database null, which marks the end of a chain, as for key
    // 1.
    for (const auto &n : notas)
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, "
                            "NOTA_ENTRADA, SERIE, NOTA_COMPLEMENTO, SERIE_COMPLEMENTO) VALUES (:S, 1, 701, 1, :N, :SE, :NC, :SC)"),
             {{QStringLiteral("S"), QString::fromLatin1(n[0]).toInt()},
              {QStringLiteral("N"), QString::fromLatin1(n[1]).toInt()},
              {QStringLiteral("SE"), QString::fromLatin1(n[2])},
              {QStringLiteral("NC"), n[3] ? QVariant(QString::fromLatin1(n[3]).toInt()) : QVariant()},
              {QStringLiteral("SC"), n[4] ? QVariant(QString::fromLatin1(n[4])) : QVariant()}});
    // The walk starts from values given by the caller, filled in here by hand to match the stored
    // invoice 3.
    TRetornoNFOrigem nf;
    nf.codigo_empresa = 1;
    nf.sequencial_nota_entrada = 3;
    nf.cod_cli_for = 701;
    nf.Nota_Entrada = 300;
    nf.Serie = QStringLiteral("1");
    nf.Nota_Complemento = 200;
    nf.Serie_Complemento = QStringLiteral("1");
    // From 300 the complement 200 leads to key 2, and its complement 100 to key 1. That one names
    // no complement, so it is the origin.
    const TRetornoNFOrigem origem = BuscaNFOrigem(conn(), nf);
    EXPECT_EQ(origem.sequencial_nota_entrada, 1);
    EXPECT_EQ(origem.Nota_Entrada, 100);
    // Another supplier's invoice 200 is not its origin: the invoice itself is.
    nf.cod_cli_for = 702;
    // The supplier is part of the search: 702 has no invoice 200, so the walk finds no first step
    // and returns what it was given.
    EXPECT_EQ(BuscaNFOrigem(conn(), nf).sequencial_nota_entrada, 3);

    TRetornoNFOrigem ciclo;
    ciclo.codigo_empresa = 1;
    ciclo.sequencial_nota_entrada = 11;
    ciclo.cod_cli_for = 701;
    ciclo.Nota_Entrada = 110;
    ciclo.Serie = QStringLiteral("1");
    ciclo.Nota_Complemento = 120;
    ciclo.Serie_Complemento = QStringLiteral("1");
    // From 11 the complement 120 leads to key 12, whose complement 110 is the starting invoice
    // again. The walk stops at the last one reached before it would repeat.
    EXPECT_EQ(BuscaNFOrigem(conn(), ciclo).sequencial_nota_entrada, 12); // ends instead of walking forever
}

} // namespace
