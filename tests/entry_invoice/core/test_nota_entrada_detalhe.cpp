/*
 * Tests the rules behind the entry-invoice detail window at two levels. The plain tests fill a
 * SituacaoTela by hand and check what estadoTela, paineisNota, abaGravaAoAtivar and formataSerie
 * derive from it, with no database. The fixture tests seed tables in SetUp, open the invoice query
 * through abre, put a record in insert or edit state, and let regrasCategoria or
 * ParceiroNotaEntrada write into it. Expectations are read from that pending record, which is then
 * cancelled rather than posted. Query and record object live in the fixture, so abre has to run
 * before a test touches them.
 */
#include "entry_invoice/core/NotaEntradaDetalhe.h"
#include "entry_invoice/core/NotaEntradaParceiro.h"
#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <functional>
#include <utility>
#include <vector>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// An existing invoice in each situation: what the user can use. Worked out from the situation rules:
// A, D, V and L edit; F, C and R are locked (C and R cannot be closed); an invoice read while awaiting
// analysis (O) has its window disabled but the close button still reads "Fechar".
TEST(NotaEntradaDetalheTest, ScreenStateFollowsTheSituation)
{
    // The column tela serves two expectations, telaHabilitada and grava, so a situation that
    // disables the window is also expected not to save. F shows that this is separate from
    // editing: editavel is false there, yet the window stays enabled and saves.
    struct Caso
    {
        const char *situacao;
        bool editavel, tela;
        const char *legenda;
        bool fechar, protocolo, baixar, contrato;
    } casos[] = {
        {"A", true, true, "&Fechar Nota", true, false, false, true},   {"D", true, true, "&Fechar Nota", true, false, false, true},
        {"V", true, true, "&Fechar Nota", true, false, true, false},   {"L", true, true, "&Fechar Nota", true, false, false, false},
        {"F", false, true, "&Reabrir Nota", true, true, false, false}, {"C", false, true, "&Reabrir Nota", false, false, false, false},
        {"R", false, true, "&Reabrir Nota", false, false, false, false}, {"O", false, false, "&Fechar Nota", false, false, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.situacao);
        SituacaoTela s;
        // Both situation fields get the same letter, so these cases do not cover a screen whose
        // two situations differ.
        s.situacao = s.situacaoNota = QString::fromLatin1(c.situacao);
        s.origem = QStringLiteral("M");
        const EstadoTela e = estadoTela(s);
        EXPECT_EQ(e.editavel, c.editavel);
        EXPECT_EQ(e.telaHabilitada, c.tela);
        EXPECT_EQ(e.grava, c.tela);
        EXPECT_EQ(e.legendaFechar, QString::fromLatin1(c.legenda));
        EXPECT_EQ(e.fechar, c.fechar);
        EXPECT_EQ(e.protocolo, c.protocolo);
        EXPECT_EQ(e.baixar, c.baixar);
        EXPECT_EQ(e.contratoDespesa, c.contrato);
        // An existing invoice never changes its category; the partner and number follow the editing.
        EXPECT_FALSE(e.categoria);
        // These three follow editavel here because nothing else in the state restricts them. Items
        // or titles, own numbering, a return origin and the asset credit can lock them on an
        // editable invoice, as the next test shows.
        EXPECT_EQ(e.parceiro, c.editavel);
        EXPECT_EQ(e.numero, c.editavel);
        EXPECT_EQ(e.botoesTitulo, c.editavel);
    }
}

// One state object is changed step by step, and a flag is put back before the next is raised, so a
// lock can be traced to a single cause. A new step has to keep to this, or an earlier flag could
// produce the expected result by itself.
TEST(NotaEntradaDetalheTest, ItemsTitlesOriginAndOwnNumberingLockTheirFields)
{
    SituacaoTela s;
    s.situacao = s.situacaoNota = QStringLiteral("A");
    s.origem = QStringLiteral("M");
    s.nova = true;
    EXPECT_TRUE(estadoTela(s).categoria);
    s.temItensOuTitulos = true; // an item or a title: partner, number, species, series and dates locked
    EstadoTela e = estadoTela(s);
    EXPECT_FALSE(e.parceiro);
    EXPECT_FALSE(e.numero);
    EXPECT_FALSE(e.especieSerie);
    EXPECT_FALSE(e.datas);
    // The lock covers header fields and not the invoice: editavel stays true, so code must not
    // infer a closed invoice from a disabled partner or number.
    EXPECT_TRUE(e.editavel);
    s.temItensOuTitulos = false;
    s.numeracaoPropria = true; // the plant numbers it: number, species and series locked, the partner not
    e = estadoTela(s);
    EXPECT_TRUE(e.parceiro);
    EXPECT_FALSE(e.numero);
    EXPECT_FALSE(e.especieSerie);
    s.numeracaoPropria = false;
    s.origem = QStringLiteral("R"); // a return: no title, item or order buttons
    e = estadoTela(s);
    EXPECT_FALSE(e.botoesTitulo);
    EXPECT_FALSE(e.botoesItem);
    EXPECT_FALSE(e.ordemCompra);
    s.origem = QStringLiteral("M");
    s.creditoIcmsAtivoPermanente = true;
    EXPECT_FALSE(estadoTela(s).botoesTitulo);
    s.creditoIcmsAtivoPermanente = false;
    s.importada = true; // imported and not new: no item may be added
    // Turning nova off is part of the case: the lock under test is for an invoice that is both
    // imported and already existing, and nova has been true since the start of the test.
    s.nova = false;
    EXPECT_FALSE(estadoTela(s).botoesItem);
}

TEST(NotaEntradaDetalheTest, OnlyItemsAndFinancialTabsSaveAndNeverOnALockedInvoice)
{
    EXPECT_TRUE(abaGravaAoAtivar(AbaNota::Financeiro, QStringLiteral("A"), false, false));
    EXPECT_TRUE(abaGravaAoAtivar(AbaNota::Itens, QStringLiteral("A"), true, true));
    // With the items tab both flags have to be true, so this call and the next drop one at a time.
    // The financial tab above saves with both false.
    EXPECT_FALSE(abaGravaAoAtivar(AbaNota::Itens, QStringLiteral("A"), false, true));
    EXPECT_FALSE(abaGravaAoAtivar(AbaNota::Itens, QStringLiteral("A"), true, false));
    EXPECT_FALSE(abaGravaAoAtivar(AbaNota::Anexos, QStringLiteral("A"), true, true));
    // Both flags are true here, so the situation letter is the one thing left that can refuse the
    // save. It takes precedence over the flags.
    for (const char *s : {"F", "C", "R", "O"})
        EXPECT_FALSE(abaGravaAoAtivar(AbaNota::Financeiro, QString::fromLatin1(s), true, true)) << s;
}

// In a mask, 0 forces a digit and 9 drops a leading zero, and from the first 0 onwards the digits
// are kept: 7 gives 7 with 990 but 07 with 909. A number too long for the mask turns into # signs,
// one more than the mask has digits, so 1234 with 000 gives four. The sign is not counted as a
// digit: -5 gives -005.
TEST(NotaEntradaDetalheTest, SeriesFollowTheModelsNumberMask)
{
    // The remaining rows fix when the series comes back untouched: it is not a whole number (A,
    // 1.5), the mask is empty, or the mask holds a character it does not know (0X0). An FM prefix
    // is accepted in either case and adds nothing to the result.
    const struct
    {
        const char *serie, *formato, *esperado;
    } casos[] = {{"1", "000", "001"}, {"12", "000", "012"}, {"1", "999", "1"}, {"7", "990", "7"}, {"7", "909", "07"},
                 {"A", "000", "A"},   {"1", "", "1"},       {"1234", "000", "####"}, {"0", "999", "0"}, {"0", "000", "000"},
                 {"5", "FM000", "005"}, {"5", "fm99", "5"},  {"-5", "000", "-005"}, {"1", "0X0", "1"}, {"1.5", "000", "1.5"}};
    for (const auto &c : casos)
        EXPECT_EQ(formataSerie(QString::fromLatin1(c.serie), QString::fromLatin1(c.formato)), QString::fromLatin1(c.esperado))
            << c.serie << " " << c.formato;
}

// --- The category rules on a record ----------------------------------------------------------------------

// Company 1 with its series and species (raw material 2/NFE, sale return 3/NFD, producer 4/NFP) and the
// own NF-e counters already at NE 40, NEP 70 and DS 10; supplier 701 and client 802; the models 01 (default
// series 1 with the mask 000, species NF), 55, 57 and 04 (no defaults); one category per rule.
class RegrasCategoriaTest : public test::BancoNotaEntradaTest
{
public:
    // The base SetUp goes first because the inserts below run on the connection the base fixture
    // provides. Rows are then added so that the ones they refer to already exist: company before
    // parameters, entity before supplier, models before categories.
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        db::Connection &c = conn();
        // The statements are read as UTF-8 because some names carry accents.
        auto x = [&](const char *sql) { c.execute(QString::fromUtf8(sql)); };
        x("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, ID_PAIS) VALUES (1, 'Frigorífico Serra Azul', '11222333000181', 'SC', 1058)");
        // The user is taken from the connection instead of being written out, so the permission
        // matches whichever account runs the tests.
        c.execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"), {{QStringLiteral("U"), c.user()}});
        // The numbering control starts at 0. The one case that needs the company to number its
        // returns switches it to 1 and the loop switches it back.
        x("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, CONTROLA_NUMERACAO_NOTA, SERIE_MATERIA_PRIMA, ESPECIE_MATERIA_PRIMA, SERIE_DEVOLUCAO_SAIDA, "
          "ESPECIE_DEVOLUCAO_SAIDA, SERIE_NFE_ENT_PRODUTOR_RURAL, ESPECIE_NFE_ENT_PRODUTOR_RURAL) VALUES (1, 0, '2', 'NFE', '3', 'NFD', '4', 'NFP')");
        // The three counters are far apart so that the number on an invoice tells which one was
        // used: one past NE would be 41, past NEP 71 and past DS 11.
        x("INSERT INTO KORVA_MAT.NUMERACAO_NFE (CODIGO_EMPRESA, TIPO, ULTIMO_NUMERO) VALUES (1, 'NE', 40)");
        x("INSERT INTO KORVA_MAT.NUMERACAO_NFE (CODIGO_EMPRESA, TIPO, ULTIMO_NUMERO) VALUES (1, 'NEP', 70)");
        x("INSERT INTO KORVA_MAT.NUMERACAO_NFE (CODIGO_EMPRESA, TIPO, ULTIMO_NUMERO) VALUES (1, 'DS', 10)");
        // Output invoices: 500 is the greatest of raw-material species and series; 900 is of another series.
        x("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, ESPECIE) VALUES (1, 1, 500, '2', 'NFE')");
        // This higher number is a decoy. If the search for the greatest invoice ignored the
        // series, the company-numbered return would get 901 instead of 501.
        x("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, ESPECIE) VALUES (2, 1, 900, '9', 'NFE')");
        // The entity's key, 50, differs from its code, 701, so a lookup that confuses the two
        // finds the wrong row or none. The client 802 below belongs to this same entity.
        x("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (50, 701, 'Curtume', 1)");
        x("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO) VALUES (701, 'Curtume Vale Verde Ltda', '04252011000110', 'PR', 50, 'A')");
        x("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, UF, ID_ENTIDADE) VALUES (802, 'Mercado Bom', 'RS', 50)");
        x("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO, SERIE_PADRAO, ESPECIE_PADRAO, FORMATO_SERIE) "
          "VALUES (9, '01', 'Nota Fiscal', 0, '1', 'NF', '000')");
        // This model and the two after it have no default series, species or mask, so for their
        // categories these values have to come from another rule.
        x("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (10, '55', 'NF-e', 1)");
        x("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (11, '57', 'CT-e', 1)");
        x("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (12, '04', 'Nota Produtor', 0)");
        // The columns and valores strings are spliced into the INSERT side by side, so they must
        // list the same number of items in the same order. Columns not named in a row are left out
        // of its statement.
        const struct
        {
            int seq;
            const char *descricao, *colunas, *valores;
        } categorias[] = {
            {1, "COMPRA", "ID_MODELO_DOCUMENTO_EFD", "9"},
            {2, "DEVOLUCAO VENDA", "ID_MODELO_DOCUMENTO_EFD, DEVOLUCAO", "9, 1"},
            {3, "DEVOLUCAO NFE PROPRIA", "ID_MODELO_DOCUMENTO_EFD, DEVOLUCAO, IMPRIME_NOTA_DEVOLUCAO", "10, 1, 1"},
            {4, "PRODUTOR NFE PROPRIA", "ID_MODELO_DOCUMENTO_EFD, IMPRIME_NOTA_DEVOLUCAO, NFE_PRODUTOR_RURAL", "9, 1, 1"},
            {5, "DEVOLUCAO NUMERADA", "ID_MODELO_DOCUMENTO_EFD, DEVOLUCAO, IMPRIME_NOTA_DEVOLUCAO", "12, 1, 1"},
            {6, "ATIVO PERMANENTE", "ID_MODELO_DOCUMENTO_EFD, CREDITO_ICMS_ATIVO_PERMANENTE, LIVRO_FISCAL", "9, 1, 1"},
            {7, "FRETE CTE", "ID_MODELO_DOCUMENTO_EFD, FRETE, CONTA_DEBITO", "11, 1, '1'"},
            {8, "COMPLEMENTO", "ID_MODELO_DOCUMENTO_EFD, NOTA_COMPLEMENTO, INCLUIR_ESC_PIS_COFINS, CONTA_DEBITO", "9, 1, 1, '1'"},
            {9, "BOLETIM", "ID_MODELO_DOCUMENTO_EFD, SOLICITAR_BOLETIM_OCORRENCIA, EXIGE_ORDEM_ABASTECIMENTO", "9, 1, 1"},
            {10, "CONTRATO GADO", "ID_MODELO_DOCUMENTO_EFD, CONTRATO_DESPESA, EXIGE_ORDEM_COMPRA_ANIMAIS", "9, 1, 1"},
            {12, "RESTRITA", "ID_MODELO_DOCUMENTO_EFD, UTILIZA_PERMISSAO_USUARIO, INFORMAR_EQUIPAMENTO_ITEM, RELACIONAR_DOCUMENTOS, "
                             "NOTA_TRANSFERENCIA_ICMS, SOLICITA_NUMERO_RECEPCAO", "9, 1, 1, 1, 1, 1"},
            {13, "ABASTECIMENTO", "ID_MODELO_DOCUMENTO_EFD, EXIGE_ORDEM_ABASTECIMENTO, REGISTRO_88_GRF", "9, 1, 1"},
        };
        // Column names cannot be bound as parameters, so columns and literal values are placed in
        // the text, while the key and the description are bound.
        for (const auto &k : categorias)
            c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, %1) VALUES (:S, :D, 1, %2)")
                          .arg(QString::fromLatin1(k.colunas), QString::fromLatin1(k.valores)),
                      {{QStringLiteral("S"), k.seq}, {QStringLiteral("D"), QString::fromLatin1(k.descricao)}});
        // Category 11 is inserted apart because the loop above writes ATIVA as 1 for its rows.
        x("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, UTILIZA_INVOICE, ID_MODELO_DOCUMENTO_EFD) "
          "VALUES (11, 'INATIVA', 0, 1, 9)");
        // Category 12 is limited to permitted users, and its case expects the name to be found,
        // which depends on this grant. The user name is stored in capitals here, unlike in the
        // company permission, where it is stored as the connection gives it.
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_ENTRADA_USUARIO (SEQUENCIAL_CATEGORIA_ENTRADA, USUARIO) VALUES (12, :U)"),
                  {{QStringLiteral("U"), c.user().toUpper()}});
        // An open invoice of category 1 whose series was typed over.
        x("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, "
          "SERIE, ESPECIE, SITUACAO, ORIGEM, CODIGO_INDICE, ID_MODELO_DOCUMENTO_EFD) VALUES (301, 1, 701, 1, 3001, '7', 'XX', 'A', 'M', 1, 9)");
    }
    // Lets go of the query before the record object that was attached to it.
    void liberaConsultas() override
    {
        query.reset();
        registro.reset();
    }
    // Gives the test a freshly opened query with the record rules attached. The attachment comes
    // before Open, so the rules are in place when the first rows are read. The context stands in
    // for the window: it answers that company 1, the seeded one, is selected and that the detail
    // is visible.
    void abre()
    {
        ContextoNotaEntrada ctx;
        ctx.empresaSelecionada = [] { return 1.0; };
        ctx.detalheVisivel = [] { return true; };
        registro = std::make_unique<NotaEntradaRegistro>(std::move(ctx));
        query = std::make_unique<dataset::Query>();
        PreparaNotaEntrada(*query, *new dataset::UpdateSQL(query.get()), 1);
        registro->anexa(*query);
        query->Open();
    }
    std::unique_ptr<NotaEntradaRegistro> registro;
    std::unique_ptr<dataset::Query> query;
};

// The flags of a result that decide the window, by name, for a compact comparison.
QStringList marcados(const ResultadoCategoria &r)
{
    // The order of this table matters, because the category test joins the names into one string
    // and compares text. Expected lists must follow it: impostos before transporte, ordemCompra
    // before numeracaoPropria. The last two entries are inverted, so they appear when the values
    // or the title buttons are turned off.
    const std::pair<const char *, bool> flags[] = {
        {"cliente", r.parceiroCliente},
        {"impostos", r.abaImpostos},
        {"icmsIpi", r.grupoIcmsIpi},
        {"outrosImpostos", r.grupoOutrosImpostos},
        {"equipamento", r.abaEquipamento},
        {"invoices", r.abaInvoices},
        {"documentos", r.abaDocumentosRelacionados},
        {"transporte", r.abaTransporte},
        {"fisco", r.grupoFisco},
        {"recepcao", r.painelRecepcao},
        {"ufDestino", r.ufDestino},
        {"boletim", r.grupoBoletim},
        {"regraFinanceira", r.grupoRegraFinanceira},
        {"ordemCompra", r.grupoOrdemCompra},
        {"abastecimento", r.grupoOrdemAbastecimento},
        {"contrato", r.grupoContratoDespesa},
        {"gado", r.grupoOrdemCompraAnimais},
        {"origem", r.origemComplemento},
        {"numeracaoPropria", r.numeracaoPropria},
        {"valoresBloqueados", !r.valoresHabilitados},
        {"titulosBloqueados", !r.botoesTitulo},
    };
    QStringList out;
    for (const auto &[nome, ligado] : flags)
        if (ligado)
            out << QString::fromLatin1(nome);
    return out;
}

// Null gets a visible mark so that it cannot be taken for an empty text, and the trim lets a value
// padded with blanks compare equal. A number such as 100.0 comes out as 100, which is how the
// tables write it.
QString mostra(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("<nulo>") : v.toString().trimmed();
}

// Each category on a new invoice (an existing one where said) that already carries supplier 701, client
// 802, destination state PR, origin invoice 77 and values of 100: the columns the rules leave, the flags
// that decide the window, and no message. Worked out from the rules: the default model and its series
// (mask 000) on a new invoice; a return of a sale keeps the client and drops the supplier, any other
// category the reverse; own NF-e numbers come from the counters (type DS for a sale return, NEP for a
// producer, one past the counter); a company that numbers its returns itself takes one past the greatest
// raw-material number of its output invoices.
TEST_F(RegrasCategoriaTest, CategoryRulesSetTheFieldsAndDecideTheWindow)
{
    // A case lists the columns it cares about; a column left out of campos is not checked. The
    // flags, by contrast, are compared as a whole, so an extra flag fails the case just as a
    // missing one does.
    struct Caso
    {
        const char *titulo;
        int categoria;
        bool utilizaNfe;
        std::function<void(RegrasCategoriaTest &)> prepara; // besides the common start
        bool existente;                                      // invoice 301 opened for a change
        std::vector<std::pair<const char *, QString>> campos;
        QStringList flags;
    };
    const QString nulo = QStringLiteral("<nulo>");
    // Two details are easy to miss below. The mask applies to the model's default series, so 1
    // becomes 001, while the company's own series are expected as stored: category 4 uses the same
    // model, yet gives 2 or 4, not 002 or 004. Also, categories 3 and 4 draw from different
    // counters on purpose, since a second draw from DS would give 12 and not 11.
    const std::vector<Caso> casos = {
        {"purchase: the model, its masked series and species, a supplier", 1, false, {}, false,
         {{"NOME_CATEGORIA", "COMPRA"}, {"CODIGO_MODELO_DOCUMENTO", "01"}, {"SERIE", "001"}, {"ESPECIE", "NF"}, {"ORIGEM", "M"},
          {"CODIGO_FORNECEDOR", "701"}, {"CODIGO_CLIENTE", nulo}, {"UF_DESTINO", nulo}, {"NOTA_COMPLEMENTO", nulo}, {"EH_FRETE", "0"},
          {"IMPRIME_NOTA", "0"}, {"TOTAL_PRODUTOS", "100"}},
         {"ordemCompra"}},
        {"sale return: the client stays, the supplier goes", 2, false, {}, false,
         {{"CODIGO_FORNECEDOR", nulo}, {"CODIGO_CLIENTE", "802"}, {"SERIE", "001"}, {"ORIGEM", "M"}},
         {"cliente", "ordemCompra"}},
        {"sale return with own NF-e: number of type DS, the return series, species of model 55", 3, true, {}, false,
         {{"NOTA_ENTRADA", "11"}, {"SERIE", "3"}, {"ESPECIE", "NFe"}, {"ORIGEM", "D"}, {"IMPRIME_NOTA", "1"}, {"CODIGO_FORNECEDOR", nulo},
          {"CODIGO_MODELO_DOCUMENTO", "55"}},
         {"cliente", "ordemCompra", "numeracaoPropria"}},
        {"own NF-e of a producer: number of type NEP, raw-material series", 4, true, {}, false,
         {{"NOTA_ENTRADA", "71"}, {"SERIE", "2"}, {"ESPECIE", "NFE"}, {"ORIGEM", "D"}, {"CODIGO_CLIENTE", nulo}},
         {"ordemCompra", "numeracaoPropria"}},
        {"own NF-e off: the same producer category is typed by hand with the producer's series", 4, false, {}, false,
         {{"NOTA_ENTRADA", nulo}, {"SERIE", "4"}, {"ESPECIE", "NFP"}, {"ORIGEM", "M"}},
         {"ordemCompra"}},
        {"company numbering its returns: one past its greatest raw-material output invoice", 5, false,
         [](RegrasCategoriaTest &t) { t.exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 1")); }, false,
         {{"NOTA_ENTRADA", "501"}, {"SERIE", "2"}, {"ESPECIE", "NFE"}, {"ORIGEM", "M"}, {"CODIGO_MODELO_DOCUMENTO", "04"}},
         {"cliente", "ordemCompra"}},
        {"permanent-asset credit zeroes and locks the values and titles", 6, false, {}, false,
         {{"TOTAL_PRODUTOS", "0"}, {"VALOR_TOTAL", "0"}, {"DESCONTOS", "0"}, {"DESPESAS_ACESSORIAS", "0"}, {"VALOR_SERVICO", "0"}},
         {"impostos", "icmsIpi", "ordemCompra", "valoresBloqueados", "titulosBloqueados"}},
        {"freight CT-e: freight flag, destination state kept, transport tab, other taxes only", 7, false, {}, false,
         {{"EH_FRETE", "1"}, {"UF_DESTINO", "PR"}, {"CODIGO_MODELO_DOCUMENTO", "57"}},
         {"impostos", "outrosImpostos", "transporte", "ufDestino", "ordemCompra"}},
        {"complement: the origin invoice stays and shows; PIS/COFINS bring the ICMS/IPI group", 8, false, {}, false,
         {{"NOTA_COMPLEMENTO", "77"}},
         {"impostos", "icmsIpi", "outrosImpostos", "ordemCompra", "origem"}},
        {"bulletins win over supply orders; the financial rule from the entry date", 9, false, {}, false, {}, {"boletim", "regraFinanceira"}},
        {"supply orders replace the purchase orders; register 88 shows the transport tab", 13, false, {}, false, {},
         {"transporte", "abastecimento"}},
        {"expense contract with cattle orders", 10, false, {}, false, {}, {"contrato", "gado"}},
        {"inactive category: no name, its rules still apply", 11, false, {}, false, {{"NOME_CATEGORIA", nulo}}, {"invoices", "ordemCompra"}},
        {"category restricted to permitted users: the name, its tabs and panels", 12, false, {}, false, {{"NOME_CATEGORIA", "RESTRITA"}},
         {"equipamento", "documentos", "fisco", "recepcao", "ordemCompra"}},
        {"no such category: no name and nothing else changes", 99, false, {}, false,
         {{"NOME_CATEGORIA", nulo}, {"CODIGO_FORNECEDOR", "701"}, {"CODIGO_CLIENTE", "802"}, {"NOTA_COMPLEMENTO", "77"}}, {}},
        {"open invoice: the model's series again over the typed one; species, freight flag and name stay", 1, false, {}, true,
         {{"SERIE", "001"}, {"ESPECIE", "XX"}, {"NOTA_ENTRADA", "3001"}, {"ORIGEM", "M"}, {"EH_FRETE", "0"}, {"NOME_CATEGORIA", "COMPRA"}},
         {"ordemCompra"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        // The parameter change is made before the query is opened and the rules run, so the rules
        // see the changed value.
        if (c.prepara)
            c.prepara(*this);
        abre();
        // No answers are queued in this test, so a dialog raised by the rules reaches this
        // callback and fails the case with its text.
        core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        dataset::Query &q = *query;
        if (c.existente) {
            // The scan stops on invoice 301. If it is not among the rows the loop ends at Eof, and
            // the assertion after it stops the test before some other record is edited.
            for (q.First(); !q.Eof(); q.Next())
                if (q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger() == 301)
                    break;
            ASSERT_FALSE(q.Eof());
            q.Edit();
        } else {
            q.Insert();
            // The starting values are filled in, and the amounts are not zero, so that a rule that
            // clears a column leaves a visible trace: the permanent-asset case turns the 100 into
            // 0, and the purchase case turns client 802 into null.
            const std::pair<const char *, QVariant> inicio[] = {
                {"SEQUENCIAL_CATEGORIA_ENTRADA", c.categoria}, {"CODIGO_FORNECEDOR", 701}, {"CODIGO_CLIENTE", 802}, {"UF_DESTINO", QStringLiteral("PR")},
                {"NOTA_COMPLEMENTO", 77}, {"SERIE_COMPLEMENTO", QStringLiteral("1")}, {"TOTAL_PRODUTOS", 100.0}, {"VALOR_TOTAL", 100.0},
                {"DESCONTOS", 100.0}, {"DESPESAS_ACESSORIAS", 100.0}, {"VALOR_SERVICO", 100.0}};
            for (const auto &[campo, v] : inicio)
                q.FieldByName(QString::fromLatin1(campo)).SetValue(v);
        }
        ContextoCategoria ctx;
        ctx.utilizaNfe = c.utilizaNfe;
        // This is on for the whole table, yet the bulletin category is the one expected to show
        // the financial rule. The switch alone is therefore not enough to bring that panel up.
        ctx.novaDevFinanceira = true;
        const ResultadoCategoria r = regrasCategoria(q, conn(), ctx);
        // Only an unknown category counts as not applied. The inactive category 11 is still
        // applied, although its name stays null.
        EXPECT_EQ(r.aplicada, c.categoria != 99);
        for (const auto &[campo, esperado] : c.campos)
            EXPECT_EQ(mostra(q.FieldByName(QString::fromLatin1(campo)).Value()).toStdString(), esperado.toStdString()) << campo;
        // The flags carry no meaning when no category was applied, so for category 99 the
        // unchanged columns are the whole check.
        if (r.aplicada) {
            EXPECT_EQ(marcados(r).join(QLatin1Char(' ')), c.flags.join(QLatin1Char(' ')));
        }
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        // Cancelling drops the pending record, so invoice 301 keeps its typed series and no new
        // invoice is stored.
        q.Cancel();
        // Undoes the company-numbered case, so the cases after it start again with the control
        // off.
        exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 0"));
    }
}

// Leaving the category of a new own-NF-e invoice twice takes one number, not two.
TEST_F(RegrasCategoriaTest, LeavingTheCategoryAgainDoesNotTakeAnotherOwnNumber)
{
    abre();
    query->Insert();
    // Category 3 is a sale return that issues its own NF-e, so with utilizaNfe on, its number is
    // drawn from the DS counter.
    query->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).SetValue(3);
    ContextoCategoria ctx;
    ctx.utilizaNfe = true;
    regrasCategoria(*query, conn(), ctx);
    // The first call moved the counter from 10 to 11 and wrote 11 on the record. The second has to
    // notice the number already there; drawing again would leave 12 in both places.
    regrasCategoria(*query, conn(), ctx);
    EXPECT_EQ(query->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger(), 11);
    // The counter is read while the invoice is still pending: the number is taken in the table
    // when the rules run, not when the invoice is posted.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ULTIMO_NUMERO FROM KORVA_MAT.NUMERACAO_NFE WHERE CODIGO_EMPRESA = 1 AND TIPO = 'DS'")).toInt(), 11);
    query->Cancel();
}

// The carrier of a CT-e comes from the partner's entity, never from an entity that happens to bear the
// partner's code: supplier 701 is of entity 50, whose carrier is 901; entity 701 has carrier 902.
TEST_F(RegrasCategoriaTest, CarrierComesFromThePartnersEntityAndAnOpenInvoiceAsks)
{
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (701, 9701, 'Outra', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (901, 'Transportes do Curtume', 50)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (902, 'Transportes Errados', 701)"));
    // Carrier 903 belongs to neither lookup under test. Stored on invoice 301, it lets the checks
    // tell keeping the old carrier (903) from taking the right one (901) or the wrong one (902).
    exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (903, 'Transportes Antigos', 701)"));
    // The change is made before abre, so the opened query already reads invoice 301 with carrier
    // 903.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = 903 WHERE SEQUENCIAL_NOTA_ENTRADA = 301"));
    abre();
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
    dataset::Query &q = *query;
    auto transportadora = [&] { return q.FieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA")).Value(); };

    // A new invoice takes the carrier without asking; not a CT-e, nothing changes.
    q.Insert();
    q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(701);
    // The object works on the record the query stands on, so it is made after the insert and the
    // supplier are in place. The flag passed to the method says whether the document is a CT-e.
    ParceiroNotaEntrada nova(q, conn());
    nova.atualizaTransportadoraParceiro(false);
    EXPECT_TRUE(transportadora().isNull());
    nova.atualizaTransportadoraParceiro(true);
    EXPECT_EQ(transportadora().toInt(), 901);
    // On this record RAZAO_SOCIAL holds the carrier's name and not the supplier's, and it has to
    // change together with the carrier's key.
    EXPECT_EQ(q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).Value().toString(), QStringLiteral("Transportes do Curtume"));
    q.Cancel();

    // An open invoice with another carrier asks: No keeps it, Yes takes the partner's.
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger() == 301)
            break;
    ASSERT_FALSE(q.Eof());
    q.Edit();
    ParceiroNotaEntrada aberta(q, conn());
    const QString pergunta = QStringLiteral("Deseja alterar a Transportadora da aba de Transporte ?");
    // The answer is queued before the call that raises the question, together with the text it
    // belongs to.
    dialogs.answer(core::mrNo, pergunta);
    aberta.atualizaTransportadoraParceiro(true);
    EXPECT_EQ(transportadora().toInt(), 903);
    // After the No the record still holds 903, which differs from 901, so the same call asks again
    // and can now be answered with Yes.
    dialogs.answer(core::mrYes, pergunta);
    aberta.atualizaTransportadoraParceiro(true);
    EXPECT_EQ(transportadora().toInt(), 901);
    // Both answers must have been used up. Without this check, a call that kept 903 without asking
    // would pass as a No.
    EXPECT_EQ(dialogs.pending(), 0);
    q.Cancel();
}

// Typing another partner drops the commission closings chosen for the one before, each by its flag.
TEST_F(RegrasCategoriaTest, TypingThePartnerDropsItsCommissionClosings)
{
    abre();
    dataset::Query &q = *query;
    auto conta = [&](const char *z) { return q.FieldByName(QString::fromLatin1(z)).Value(); };
    // The four rows cover both flags in all combinations. A flag clears its own account and leaves
    // the other alone: with agente alone true, the 5 goes and the 6 stays.
    const struct
    {
        bool agente, entidade;
        bool agenteFica, entidadeFica;
    } casos[] = {{false, false, true, true}, {true, false, false, true}, {false, true, true, false}, {true, true, false, false}};
    for (const auto &c : casos) {
        q.Insert();
        // The values just have to be set, since the checks ask whether they are still there and
        // not what they are.
        q.FieldByName(QStringLiteral("ID_CONTA_CORRENTE_AGENTE")).SetValue(5);
        q.FieldByName(QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE")).SetValue(6);
        ParceiroNotaEntrada p(q, conn());
        p.digitado(c.agente, c.entidade);
        EXPECT_EQ(!conta("ID_CONTA_CORRENTE_AGENTE").isNull(), c.agenteFica) << c.agente << c.entidade;
        EXPECT_EQ(!conta("ID_CONTA_CORRENTE_ENTIDADE").isNull(), c.entidadeFica) << c.agente << c.entidade;
        q.Cancel();
    }
}

// A Brazilian supplier's plate is typed with the country's mask; a supplier abroad types it freely.
TEST_F(RegrasCategoriaTest, ThePlateMaskFollowsTheSuppliersCountry)
{
    // A country has a key and a separate code, here 586 and 595. The entity below refers to the
    // key.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (586, 595, 'PARAGUAI')"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA, ID_PAIS) VALUES (60, 760, 'Frigorífico Asunción', 1, 586)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, UF, ID_ENTIDADE, SITUACAO) "
                        "VALUES (760, 'Frigorífico Asunción SA', 'EX', 60, 'A')"));
    abre();
    dataset::Query &q = *query;
    // The mask sits on the field of a query that stays open through the loop, so it outlives a
    // cancelled record. Supplier 701 comes back last to prove that the mask is restored after the
    // foreign supplier emptied it. Its entity was inserted without a country and is still expected
    // to get the Brazilian mask.
    const struct
    {
        int fornecedor;
        const char *mascara;
    } casos[] = {{701, "LLL 0A00"}, {760, ""}, {701, "LLL 0A00"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.fornecedor);
        q.Insert();
        q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(caso.fornecedor);
        ParceiroNotaEntrada p(q, conn());
        // The mask is set when the partner's code edit is left, so filling in the supplier is not
        // enough by itself.
        p.sai(EditParceiro::Codigo, false);
        EXPECT_EQ(q.FieldByName(QStringLiteral("PLACA_VEICULO")).EditMask(), QString::fromLatin1(caso.mascara));
        q.Cancel();
    }
}

// The commission panels by the category's three flags (the sales commission wins, then the purchase
// commission, then the freight closing), the freight letter by the invoice, and the panels an imported
// invoice keeps as it came.
TEST(NotaEntradaDetalheTest, CommissionFreightLetterAndImportedPanels)
{
    // The row with all three flags on shows the order of precedence: the sales commission opens
    // the current account and suppresses the closing panel and its caption. With the two purchase
    // flags on, the caption is that of the commission, not of the freight.
    const struct
    {
        int comissao, comissaoCompra, freteCompra;
        bool contaCorrente, fechamento;
        const char *legenda;
    } comissoes[] = {
        {0, 0, 0, false, false, ""},
        {1, 1, 1, true, false, ""},
        {0, 1, 0, false, true, "Fechamento Comissão Compra"},
        {0, 1, 1, false, true, "Fechamento Comissão Compra"},
        {0, 0, 1, false, true, "Fechamento Frete Compra"},
    };
    SituacaoTela s;
    s.situacao = s.situacaoNota = QStringLiteral("A");
    for (const auto &c : comissoes) {
        // A fresh result per row keeps flags from carrying over. Its category starts out empty, so
        // one has to be assigned before its flags can be set.
        ResultadoCategoria r;
        r.categoria = CategoriaEntrada{};
        r.categoria->validaComissao = c.comissao;
        r.categoria->validaComissaoCompra = c.comissaoCompra;
        r.categoria->validaFechamentoFreteCompra = c.freteCompra;
        // The panels are derived from the raw state together with the screen state computed from
        // it, so both arguments must come from the same s.
        const PaineisNota p = paineisNota(r, estadoTela(s), s, false);
        EXPECT_EQ(p.contaCorrente, c.contaCorrente) << c.comissao << c.comissaoCompra << c.freteCompra;
        EXPECT_EQ(p.fechamentoComissao, c.fechamento) << c.comissao << c.comissaoCompra << c.freteCompra;
        EXPECT_EQ(p.legendaFechamentoComissao, QString::fromUtf8(c.legenda));
    }
    EXPECT_FALSE(paineisNota({}, estadoTela(s), s, false).fechamentoComissao); // no category: none
    // The two calls differ in the last argument alone, and no category is given, so the freight
    // letter depends on the invoice and not on the category.
    EXPECT_TRUE(paineisNota({}, estadoTela(s), s, true).cartaFrete);
    EXPECT_FALSE(paineisNota({}, estadoTela(s), s, false).cartaFrete);

    // Being imported locks the panels when the invoice already exists: A, imported and new, stays
    // editable, while A or D, imported and not new, does not. The F row is not imported and is
    // locked by its situation.
    const struct
    {
        const char *situacao;
        bool importada, nova, editaveis;
    } importadas[] = {
        {"A", false, false, true}, {"A", true, false, false}, {"A", true, true, true}, {"F", false, false, false}, {"D", true, false, false},
    };
    for (const auto &c : importadas) {
        // The state is shared with the checks above, so the situation, the imported flag and the
        // new flag are all written on each turn.
        s.situacao = s.situacaoNota = QString::fromLatin1(c.situacao);
        s.importada = c.importada;
        s.nova = c.nova;
        EXPECT_EQ(paineisNota({}, estadoTela(s), s, false).paineisEditaveis, c.editaveis) << c.situacao << c.importada << c.nova;
    }
}

} // namespace
