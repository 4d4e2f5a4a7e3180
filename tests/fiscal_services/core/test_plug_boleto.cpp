#include "tests/fiscal_services/BoletoFixture.h"
#include "tests/fiscal_services/ServicoBoletos.h"

#include "edoc/core/GerenciadorEdoc.h"
#include "fiscal_services/core/ConsultasBoleto.h"
#include "fiscal_services/core/U_PlugBoleto.h"
#include "fiscal_services/core/UDeDadosParaJSON.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dataset/Query.h"
#include "platform/db/ResultSet.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace korva;
using namespace korva::fiscal_services;
using namespace korva::test;
using dataset::MemoryDataSet;
using standins::BoletosStandin;

namespace {

// Joins the fixtures directory, a string literal macro, with the file name. A failed open is only
// an EXPECT, so the function still returns, with a null document; the caller's ASSERT on isArray
// is what stops the test in that case.
QJsonDocument arquivoJson(const char *nome)
{
    QFile f(QStringLiteral(KORVA_FISCAL_SERVICES_FIXTURES "/") + QLatin1String(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return QJsonDocument::fromJson(f.readAll());
}

// The titles as the registration reads them: the columns the boleto list maps, with the types a query
// gives them, and the columns that steer the client.
struct Titulo
{
    // The members are filled by position in tresTitulos, so their order is part of the contract.
    // Due date and hibrido are QVariant so that a title can carry a null there, as the third one
    // does for hibrido.
    int chave;
    QString nossoNumero;
    int conta;
    QString contaNumero, digito, banco, cnpjCliente, nome;
    QVariant vencimento;
    QString numero;
    double valor;
    QVariant hibrido;
    // Only the first title fills the rest.
    bool completo = false;
};

// Opens the dataset with one row per title and the same environment flag in every row. "0", the
// default, sends the titles to homologation; "1" sends them to production.
void titulos(MemoryDataSet &d, const QList<Titulo> &lista, const QString &homologada = QStringLiteral("0"))
{
    using namespace dataset;
    // The order of this table fixes the positions used below: the row vector and the numeric
    // indexes of the full title count from 0 here, so index 5 is LOCAL_PAGAMENTO, 25 is VALOR and
    // 35 is TIPO_IMPRESSAO_PLUGBOLETO. A column inserted in the middle shifts every later index,
    // and both places have to move with it.
    const std::pair<const char *, TFieldType> colunas[] = {
        {"SEQUENCIAL_TITULO_RECEBER", ftInteger}, {"ID_INTEGRACAO_PLUGBOLETO", ftString}, {"SEQ_CONTA_CORRENTE_DEFAULT", ftInteger},
        {"CNPJ", ftString}, {"conta_homologada", ftString}, {"LOCAL_PAGAMENTO", ftString}, {"CONTA_CORRENTE_DEFAULT", ftString},
        {"DIGITO_CONTA_CORRENTE_DEFAULT", ftString}, {"ID_ESPECIE_COBRANCA", ftInteger}, {"CODIGO_BANCO", ftString}, {"CNPJ_CLIENTE", ftString},
        {"EMAIL_FINANCEIRO", ftString}, {"ENDERECO_NUMERO_PLUGBOLETO", ftString}, {"BAIRRO", ftString}, {"CEP", ftString}, {"CIDADE", ftString},
        {"COMPLEMENTO_CEDENTE", ftString}, {"ENDERECO", ftString}, {"SacadoEnderecoPais", ftString}, {"UF", ftString}, {"NOME_CLIENTE", ftString},
        {"DATA_EMISSAO", ftDate}, {"DATA_VENCIMENTO", ftDateTime}, {"NUMERO_TITULO_BANCO", ftString}, {"NUMERO_TITULO", ftString},
        {"VALOR", ftFloat}, {"ACEITE_COBRANCA", ftString}, {"DATA_DESCONTO", ftDate}, {"DESCONTO", ftFloat}, {"MULTA", ftFloat},
        {"CODIGO_PROTESTO", ftString}, {"DIAS_PROTESTO", ftInteger}, {"hibrido", ftString}, {"DESCONTO_ABATIMENTO", ftFloat},
        {"VALOR_MULTA", ftFloat}, {"TIPO_IMPRESSAO_PLUGBOLETO", ftInteger}};
    for (const auto &[nome, tipo] : colunas)
        d.AddFieldDef(QString::fromLatin1(nome), tipo);
    // The fields are all defined before the dataset opens, and rows are appended only after that.
    d.Open();
    for (const Titulo &t : lista) {
        // A default QVariant stands for a database null. Position 1, the integration id, is null
        // in every row, which marks the title as not yet registered; a title with an id would be
        // skipped.
        const QVariant n;
        QVector<QVariant> v{t.chave, n, t.conta, QStringLiteral("98765432000110"), homologada, n, t.contaNumero, t.digito, 3, t.banco, t.cnpjCliente,
                            n, n, n, n, n, n, n, QStringLiteral("Brasil"), n, t.nome, QDate(2026, 2, 10), t.vencimento, t.nossoNumero, t.numero,
                            t.valor, n, n, n, n, n, n, t.hibrido, n, n, 2};
        // Fills the columns the other titles leave null. The amounts agree with each other: a
        // MULTA of 2.0 percent on 1234.56 is 24.6912, hence the 24.69 in VALOR_MULTA. Index 27,
        // DATA_DESCONTO, stays null even here.
        if (t.completo) {
            v[5] = QStringLiteral("Pagável em qualquer banco");
            v[11] = QStringLiteral("compras@acougue.com.br");
            v[12] = QStringLiteral("100");
            v[13] = QStringLiteral("SÃO JOSÉ");
            v[14] = QStringLiteral("79002000");
            v[15] = QStringLiteral("CAMPO GRANDE");
            v[16] = QStringLiteral("79000000 CAMPO GRANDE MS");
            v[17] = QStringLiteral("RUA ÁGUAS CLARAS €");
            v[19] = QStringLiteral("MS");
            v[26] = QStringLiteral("N");
            v[28] = 2.5;
            v[29] = 2.0;
            v[30] = QStringLiteral("1");
            v[31] = 5;
            v[33] = 10.5;
            v[34] = 24.69;
        }
        d.AppendRow(v);
    }
    // Hands the dataset over with its cursor on the first title.
    d.First();
}

// The three titles of the golden bodies: a full one with accents and "€" (bank 237, account 50 with its own
// instructions), one of account 51, whose instructions hold a placeholder the service does not know, and
// one of a bank without instructions.
QList<Titulo> tresTitulos()
{
    // The keys run 101, 106, 103, not in ascending order, so registration order and key order can
    // be told apart. The registration log follows this list, while the consultation query sorts by
    // key and visits 101, 103, 106. The bank numbers 1001 to 1003 are the handles for setCenario.
    return {{101, QStringLiteral("1001"), 50, QStringLiteral("7654321"), QStringLiteral("0"), QStringLiteral("237"), QStringLiteral("12345678000195"),
             QStringLiteral("AÇOUGUE DO ZÉ ÁLVARES"), QDateTime(QDate(2026, 3, 10), QTime(0, 0)), QStringLiteral("1234/1"), 1234.56,
             QStringLiteral("true"), true},
            {106, QStringLiteral("1002"), 51, QStringLiteral("1111111"), QStringLiteral("1"), QStringLiteral("237"), QStringLiteral("98765432000110"),
             QStringLiteral("Frigorífico € Ltda"), QDateTime(QDate(2026, 3, 15), QTime(14, 30)), QStringLiteral("1235/2"), 70.1,
             QStringLiteral("false")},
            {103, QStringLiteral("1003"), 50, QStringLiteral("7654321"), QStringLiteral("0"), QStringLiteral("001"), QStringLiteral("12345678000195"),
             QStringLiteral("Mercado ½ Preço"), QDateTime(QDate(2026, 3, 12), QTime(0, 0)), QStringLiteral("AV-3"), 300.0, QVariant()}};
}

class ConsoleDeTeste : public edoc::IConsoleEdoc
{
public:
    // Keeps the colour as a text prefix so that one string comparison covers both colour and
    // wording. Red and black have their own prefix and any other colour falls into "verde:", so
    // that prefix does not prove an exact shade.
    void exibirLog(const QString &texto, const QColor &cor) override
    {
        linhas << (cor == QColor(Qt::red) ? QStringLiteral("vermelho:") : cor == QColor(Qt::black) ? QStringLiteral("preto:") : QStringLiteral("verde:")) + texto;
    }
    bool exibindo() const override { return true; }
    QStringList linhas;
};

// Adds to the database fixture the two datasets a registration needs: the titles and the
// instructions that follow them.
class PlugBoleto : public BoletoFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the updates below already run against its database.
        BoletoFixture::SetUp();
        // The text for account 50 mixes placeholders, a line break between sentences and one
        // inside a sentence, a long sentence, a euro sign and a last piece without a full stop.
        // The golden bodies depend on it, so a change here means a change in the fixture file.
        exec(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE SET UTILIZA_OBSERVACAO_BOLETO = 1, OBSERVACAO_BOLETO = :O WHERE SEQUENCIAL_CONTA_CORRENTE = 50"),
             db::Params{{QStringLiteral("O"),
                         QStringLiteral("Título da nota <numero nota>, pedido <numero pedido>.Cliente <codigo cliente> agente <codigo agente>.\r\n"
                                        "<valor abatimento>.Multa de R$ <valor_multa> após o\r\nvencimento.<dias protesto>."
                                        "Pagável em qualquer agência bancária até o vencimento e em canais digitais do banco emissor sem custo."
                                        "Preço em € não se aplica.Oitava.Nona frase.Texto sem ponto")}});
        // The two accounts get different remittance types so that the value found on a title shows
        // where it came from: 101 and 103 belong to account 50 and must end up with "PM".
        exec(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PM' WHERE SEQUENCIAL_CONTA_CORRENTE = 50"));
        exec(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PA' WHERE SEQUENCIAL_CONTA_CORRENTE = 51"));
        // The instructions of the current title's account or bank, reopened for each title.
        instrucoes.SQL().SetText(SqlObservacaoBanco());
        // Runs before each opening and takes bank and account from the row where the cursor of
        // lista stands, so moving that cursor and reopening is enough to change instructions. The
        // bank code is text in the list and a number in the query: "001" becomes 1.
        instrucoes.BeforeOpen = [this](dataset::DataSet &) {
            instrucoes.ParamByName(QStringLiteral("BANCO")).SetValue(lista.FieldByName(QStringLiteral("CODIGO_BANCO")).AsString().toDouble());
            instrucoes.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetValue(lista.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).Value());
        };
    }

    // Declared before the query whose hook reads it, and therefore destroyed after it.
    MemoryDataSet lista;
    dataset::Query instrucoes;
};

// The service's stand-in over TLS and the installation's settings pointing at it.
class PlugBoletoServico : public PlugBoleto
{
protected:
    void SetUp() override
    {
        // The database has to be ready before the service starts. The ASSERT matters here: a fatal
        // failure in SetUp makes the framework skip the test body, so no test runs against a
        // service that did not come up.
        PlugBoleto::SetUp();
        ASSERT_TRUE(boletos.inicia());
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse: the environment entries go first, then the database
        // fixture.
        boletos.env.clear();
        PlugBoleto::TearDown();
    }

    // The call log: title|result|message, in order.
    QStringList historico()
    {
        // The rows come in the order of their ids, so the lists compared in the tests also check
        // the order in which titles were handled. The last two values go in through a single arg
        // call, so a "%" followed by a digit inside RESULTADO is not taken for a marker when the
        // message is inserted.
        QStringList out;
        const db::ResultSet r = c->query(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, RESULTADO, MENSAGEM FROM KORVA_FIN.HISTORICO_PLUGBOLETO "
                                                        "ORDER BY ID_HISTORICO_PLUGBOLETO"));
        for (int i = 0; i < r.rowCount(); ++i)
            out << QStringLiteral("%1|%2|%3").arg(r.value(i, 0).toLongLong()).arg(r.value(i, 1).toString(), r.value(i, 2).toString());
        return out;
    }
    // Gives "id|remittance type". COALESCE turns nulls into empty text, since one null would make
    // the whole concatenation null; a title that was never registered reads as "|".
    QString integracao(int titulo)
    {
        return c->scalar(QStringLiteral("SELECT COALESCE(ID_INTEGRACAO_PLUGBOLETO, '') || '|' || COALESCE(TIPO_REMESSA, '') FROM KORVA_FIN.TITULO_RECEBER "
                                        "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                         db::Params{{QStringLiteral("T"), titulo}})
            .toString();
    }
    // The titles to consult, as the manager lists them: key, value, integration id, the company's CNPJ and
    // the account's homologation flag.
    void abreConsulta(dataset::Query &q, const QString &homologada)
    {
        // The three titles are selected whether or not they have an id, which leaves it to the
        // consultation to pass over those without one. Sorting by key makes 103 come before 106,
        // and tests that stop at the first failure rely on that. The flag is a parameter so that a
        // test can consult an environment other than the one it registered in.
        q.SQL().SetText(QStringLiteral("SELECT t.SEQUENCIAL_TITULO_RECEBER, t.VALOR, t.ID_INTEGRACAO_PLUGBOLETO, '98765432000110' AS CNPJ, "
                                       ":H AS conta_homologada, 2 AS TIPO_IMPRESSAO_PLUGBOLETO FROM KORVA_FIN.TITULO_RECEBER t "
                                       "WHERE t.SEQUENCIAL_TITULO_RECEBER IN (101, 106, 103) ORDER BY t.SEQUENCIAL_TITULO_RECEBER"));
        q.ParamByName(QStringLiteral("H")).SetValue(homologada);
        q.Open();
    }
    QList<standins::RecordedRequest> pedidos(const QByteArray &metodo, const QString &trecho) { return boletos.pedidos(metodo, trecho); }
    // The text of the error that ends the manager's consultation ("E-DOC"); empty when it ends well.
    QString falhaDaConsulta(dataset::Query &q)
    {
        // Only core::Error is turned into text; any other exception leaves the helper and fails
        // the test. A consultation that ends well where an error was expected shows up as an empty
        // string in the comparison.
        try {
            ConsultarBoletosPlugBoleto(*c, q, QStringLiteral("GESTAO_VENDAS"), QString(), QStringLiteral("E-DOC"));
        } catch (const core::Error &e) {
            return e.message();
        }
        return QString();
    }

    // Must stay ahead of the reference and the pointer below: members are initialised in
    // declaration order and both are taken from this object. In urls, index 0 is the production
    // base and index 1 the homologation one.
    ServicoBoletos boletos;
    BoletosStandin &servico = boletos.servico;
    QByteArray *urls = boletos.urls;
};

} // namespace

// --- The field lists ---------------------------------------------------------------------------------------

TEST(ListasCamposJSON, BoletoListOfFiftyNineInItsOrder)
{
    const ListaCamposJSON &l = ListaCamposBoleto();
    // An ASSERT, because the positions checked below go up to 58 and would read past the end of a
    // shorter list.
    ASSERT_EQ(l.size(), 59u);
    struct Caso
    {
        size_t posicao;
        const char *coluna;
        const char *api;
        TJSONTipoCampo tipo;
    };
    // Samples of the order: both ends, entries without a column, and the two names whose spelling
    // departs from the others in letter case. The comparison is case-sensitive, so
    // "titulocodprotesto" and "hibrido" must stay in lower case.
    const Caso casos[] = {{0, "LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString}, {13, "SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
                          {22, "VALOR", "TituloValor", tpMoney},                 {25, "", "TituloCodDesconto", tpString},
                          {28, "", "TituloCodDesconto2", tpString},              {33, "", "TituloValorJuros", tpString},
                          {37, "CODIGO_PROTESTO", "titulocodprotesto", tpString}, {39, "", "TituloCodBaixaDevolucao", tpString},
                          {57, "", "TituloTipoCobranca", tpString},              {58, "hibrido", "hibrido", tpBoolean}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.api);
        EXPECT_EQ(l[k.posicao].first, QLatin1String(k.coluna));
        EXPECT_EQ(l[k.posicao].second.NomeColunaDataSet(), QLatin1String(k.coluna));
        EXPECT_EQ(l[k.posicao].second.NomeColunaAPI(), QLatin1String(k.api));
        EXPECT_EQ(l[k.posicao].second.TipoDoCampoJSON(), k.tipo);
    }
    // Of the 59 entries, 26 have no dataset column and 33 name one. Many entries share the empty
    // key, so the list has to remain a sequence of pairs: a container with unique keys would fold
    // them into one. The next check compares addresses, so both functions must return the same
    // object and not two equal copies.
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const auto &i) { return i.first.isEmpty(); }), 26);
    EXPECT_EQ(&MapaCamposTitulo(), &ListaCamposBoleto());
}

TEST(ListasCamposJSON, TheOtherListsHoldKeysAndTypesOnly)
{
    struct Caso
    {
        const ListaCamposJSON *lista;
        size_t tamanho;
        const char *primeira;
        const char *ultima;
        TJSONTipoCampo tipoUltima;
    };
    // Only the size and the two ends of each list are compared here, along with the type of the
    // last entry; the single position checked inside is the eighth of the convenio list, counted
    // from 0.
    const Caso casos[] = {{&ListaCamposCedente(), 11, "CedenteRazaoSocial", "CedenteEmail", tpString},
                          {&ListaCamposConta(), 10, "ContaCodigoBanco", "ContaImpressaoAtualizada", tpBoolean},
                          {&ListaCamposConvenio(), 15, "ConvenioNumero", "ConvenioNossoNumeroBanco", tpBoolean}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.primeira);
        ASSERT_EQ(k.lista->size(), k.tamanho);
        EXPECT_EQ(k.lista->front().first, QLatin1String(k.primeira));
        EXPECT_EQ(k.lista->back().first, QLatin1String(k.ultima));
        EXPECT_EQ(k.lista->back().second.TipoDoCampoJSON(), k.tipoUltima);
        // In these lists the key carries the name and both name fields of the value stay empty,
        // unlike the boleto list, where key and dataset column are equal.
        for (const auto &i : *k.lista)
            EXPECT_TRUE(i.second.NomeColunaDataSet().isEmpty() && i.second.NomeColunaAPI().isEmpty()) << i.first.toStdString();
    }
    EXPECT_EQ(ListaCamposConvenio()[8].first, QStringLiteral("Conta"));
    EXPECT_EQ(ListaCamposConvenio()[8].second.TipoDoCampoJSON(), tpInteger);
    ASSERT_EQ(ListaCamposImpressao().size(), 1u);
    EXPECT_EQ(ListaCamposImpressao()[0].second.NomeColunaAPI(), QStringLiteral("TipoImpressao"));
    EXPECT_EQ(ListaCamposImpressao()[0].second.TipoDoCampoJSON(), tpInteger);
}

// --- The bodies --------------------------------------------------------------------------------------------

TEST_F(PlugBoleto, InclusionBodiesOfATableOfTitlesMatchTheGoldenOnes)
{
    titulos(lista, tresTitulos());
    // The cursor of lista drives the instructions through the query's hook, so the two arguments
    // belong together: each title's body gets the instructions of its own account and bank.
    const QString corpo = MontarJSONBoletos(*c, &lista, ListaCamposBoleto(), &instrucoes);
    const QByteArray bytes = corpo.toUtf8();
    // Real UTF-8: the euro sign and the accents arrive as themselves, never as escapes.
    EXPECT_TRUE(bytes.contains("RUA AGUAS CLARAS \xE2\x82\xAC"));
    // The capital A with an acute accent is the letter that changes: "RUA ÁGUAS" goes out as "RUA
    // AGUAS", and "ÁLVARES" as "ALVARES". The "í" here, like the "Ç", the "É" and the euro sign,
    // passes through as it is.
    EXPECT_TRUE(bytes.contains(QStringLiteral("Frigorífico € Ltda").toUtf8()));
    EXPECT_FALSE(bytes.contains("\\u"));
    const QJsonDocument esperado = arquivoJson("boletos_inclusao.json");
    // Also catches a golden file that could not be opened or parsed, since both give a document
    // that is not an array.
    ASSERT_TRUE(esperado.isArray());
    const QJsonArray obtido = QJsonDocument::fromJson(bytes).array();
    ASSERT_EQ(obtido.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Compared in both directions. The first loop finds wrong and missing fields, because a
        // missing key yields an undefined value that equals no value in the file; the second finds
        // fields the golden body does not have. Going field by field lets the failure name the
        // title and the field.
        const QJsonObject e = esperado.array().at(i).toObject(), o = obtido.at(i).toObject();
        for (auto it = e.begin(); it != e.end(); ++it)
            EXPECT_EQ(o.value(it.key()), it.value()) << "título " << i << " campo " << it.key().toStdString();
        for (auto it = o.begin(); it != o.end(); ++it)
            EXPECT_TRUE(e.contains(it.key())) << "título " << i << " campo a mais " << it.key().toStdString();
    }
}

TEST_F(PlugBoleto, InclusionBodyDefaultsAndLeftOutFields)
{
    // A value column that is not floating point sends no "TituloValor"; a dataset without the other
    // columns still sends every field with its type's default.
    MemoryDataSet d;
    // VALOR is an integer column here, the one difference that makes the amount disappear from the
    // body.
    d.AddFieldDef(QStringLiteral("VALOR"), dataset::ftInteger);
    d.AddFieldDef(QStringLiteral("hibrido"), dataset::ftString);
    d.Open();
    d.AppendRow({70, QStringLiteral("TRUE")});
    // A null instructions dataset is accepted and the body is still built.
    const QJsonArray a = QJsonDocument::fromJson(MontarJSONBoletos(*c, &d, ListaCamposBoleto(), nullptr).toUtf8()).array();
    ASSERT_EQ(a.size(), 1);
    const QJsonObject o = a.at(0).toObject();
    EXPECT_FALSE(o.contains(QStringLiteral("TituloValor")));
    // 58 is the full list of 59 less "TituloValor". The upper-case "TRUE" of the row still becomes
    // the JSON value true, and a text field without a column becomes an empty string and not null.
    EXPECT_EQ(o.size(), 58);
    EXPECT_EQ(o.value(QStringLiteral("hibrido")), QJsonValue(true));
    EXPECT_EQ(o.value(QStringLiteral("SacadoNome")), QJsonValue(QString()));
    // Without a titles dataset the result is empty text, not an empty JSON array.
    EXPECT_TRUE(MontarJSONBoletos(*c, nullptr, ListaCamposBoleto(), nullptr).isEmpty());
}

TEST_F(PlugBoleto, PrintBodyCarriesThePrintTypeAndTheIds)
{
    titulos(lista, tresTitulos());
    // The print type is read from the dataset's current row, 2 for these titles. Quotes around an
    // id are removed before it is written, so "\"PB2\"" arrives as PB2 and is not quoted twice.
    // Comparing parsed objects leaves key order out of the test.
    EXPECT_EQ(QJsonDocument::fromJson(MontarJSONImpressao(lista, ListaCamposImpressao(), {QStringLiteral("PB000001"), QStringLiteral("\"PB2\"")}).toUtf8()).object(),
              QJsonDocument::fromJson(R"({"TipoImpressao":2,"Boletos":["PB000001","PB2"]})").object());
    // Without the TIPO_IMPRESSAO_PLUGBOLETO column the print type falls back to 0, the default of
    // an integer, and the field is still sent.
    MemoryDataSet semTipo;
    semTipo.AddFieldDef(QStringLiteral("VALOR"), dataset::ftFloat);
    semTipo.Open();
    semTipo.AppendRow({1.5});
    EXPECT_EQ(QJsonDocument::fromJson(MontarJSONImpressao(semTipo, ListaCamposImpressao(), {QStringLiteral("X")}).toUtf8()).object(),
              QJsonDocument::fromJson(R"({"TipoImpressao":0,"Boletos":["X"]})").object());
}

// Every JSON type as each body writes it, through a list of the caller's own: the inclusion writes a
// floating-point number as its text and the milliseconds after a dot, the print request a number and a colon;
// a missing column gives the type's default.
TEST_F(PlugBoleto, EachTypeAsEachBodyWritesIt)
{
    // The same column appears under several API names with different types, which shows that the
    // output depends on the declared type and on the column's own type together. "X" is never
    // added to the dataset, so its entries exercise the defaults, while "N" exists and holds a
    // null.
    ListaCamposJSON mapa;
    for (const auto &[coluna, api, tipo] : {std::tuple{"F", "Flutuante", tpNumeric}, std::tuple{"I", "Inteiro", tpNumeric},
                                            std::tuple{"S", "TextoNumerico", tpNumeric}, std::tuple{"I", "Int", tpInteger},
                                            std::tuple{"D", "Data", tpDate}, std::tuple{"H", "DataHora", tpDateTime},
                                            std::tuple{"N", "DataNula", tpDate}, std::tuple{"F", "Dinheiro", tpMoney},
                                            std::tuple{"S", "Logico", tpBoolean}, std::tuple{"X", "SemNumero", tpNumeric},
                                            std::tuple{"X", "SemData", tpDateTime}, std::tuple{"X", "SemDinheiro", tpMoney}})
        mapa.emplace_back(QString::fromLatin1(coluna), TDeDadosParaJSON(QString::fromLatin1(coluna), QString::fromLatin1(api), tipo));
    MemoryDataSet d;
    d.AddFieldDef(QStringLiteral("F"), dataset::ftFloat);
    d.AddFieldDef(QStringLiteral("I"), dataset::ftInteger);
    d.AddFieldDef(QStringLiteral("S"), dataset::ftString);
    d.AddFieldDef(QStringLiteral("D"), dataset::ftDate);
    d.AddFieldDef(QStringLiteral("H"), dataset::ftDateTime);
    d.AddFieldDef(QStringLiteral("N"), dataset::ftDate);
    d.Open();
    // The time has one-digit parts and 7 milliseconds so that the padding shows: 8:5:9 and 7 must
    // come out as 08:05:09 and 007.
    d.AppendRow({1234.5, 42, QStringLiteral("true"), QDate(2026, 3, 10), QDateTime(QDate(2026, 3, 10), QTime(8, 5, 9, 7)), QVariant()});
    const QJsonObject inclusao = QJsonDocument::fromJson(MontarJSONBoletos(*c, &d, mapa, nullptr).toUtf8()).array().at(0).toObject();
    // The value 1234.5 gives two texts: "1234,5" as a number and "1.234,50" as money. The integer
    // column stays a JSON number. "TextoNumerico" is absent because a numeric entry over a text
    // column is left out, whereas a numeric entry without a column is sent as 0. Dates without a
    // value, or without a column, are null.
    EXPECT_EQ(inclusao, QJsonDocument::fromJson(R"({"Flutuante":"1234,5","Inteiro":42,"Int":42,"Data":"10-03-2026",
        "DataHora":"10-03-2026T08:05:09.007","DataNula":null,"Dinheiro":"1.234,50","Logico":true,"SemNumero":0,"SemData":null,
        "SemDinheiro":0})").object());
    const QJsonObject impressao = QJsonDocument::fromJson(MontarJSONImpressao(d, mapa, {}).toUtf8()).object();
    // The print body leaves out both money entries, "Dinheiro" and "SemDinheiro", as well as the
    // numeric entry over text. An empty list of ids still produces an empty "Boletos" array.
    EXPECT_EQ(impressao, QJsonDocument::fromJson(R"({"Flutuante":1234.5,"Inteiro":42,"Int":42,"Data":"10-03-2026",
        "DataHora":"10-03-2026T08:05:09:007","DataNula":null,"Logico":true,"SemNumero":0,"SemData":null,"Boletos":[]})").object());
}

// --- Addresses ---------------------------------------------------------------------------------------------

TEST(ServicosPlugBoleto, FourBasesChosenByTheProductionFlag)
{
    // The order is production, homologation, then the same pair for the collection addresses. The
    // first base ends in a slash and the others do not: the expected addresses have a single slash
    // after the host in both cases, so the join has to absorb it.
    TServicosPlugBoleto s(QStringLiteral("https://p.exemplo/"), QStringLiteral("https://h.exemplo"), QStringLiteral("https://cp.exemplo"),
                          QStringLiteral("https://ch.exemplo"));
    struct Caso
    {
        // A pointer to a member function lets one loop call all eight address functions on the
        // same object.
        QString (TServicosPlugBoleto::*funcao)() const;
        const char *producao;
        const char *homologacao;
    };
    // The PDF protocol is the one address that moves between the two collection bases. The last
    // three entries expect the same homologation address whatever the flag.
    const Caso casos[] = {
        {&TServicosPlugBoleto::IncluiServicoBoleto, "https://p.exemplo/api/v1/boletos/lote", "https://h.exemplo/api/v1/boletos/lote"},
        {&TServicosPlugBoleto::ConsultaBoleto, "https://p.exemplo/api/v1/boletos", "https://h.exemplo/api/v1/boletos"},
        {&TServicosPlugBoleto::SolicitandoPDF, "https://p.exemplo/api/v1/boletos/impressao/lote", "https://h.exemplo/api/v1/boletos/impressao/lote"},
        {&TServicosPlugBoleto::ProtocoloPDF, "https://cp.exemplo/api/v1/boletos/impressao/lote/", "https://ch.exemplo/api/v1/boletos/impressao/lote/"},
        {&TServicosPlugBoleto::DescartaServicoBoleto, "https://p.exemplo/api/v1/boletos/descarta/lote", "https://h.exemplo/api/v1/boletos/descarta/lote"},
        {&TServicosPlugBoleto::GeraArquivoRemessa, "https://h.exemplo/api/v1/remessas/lote", "https://h.exemplo/api/v1/remessas/lote"},
        {&TServicosPlugBoleto::AlteraConvenioConta, "https://ch.exemplo/api/v1/cedentes/contas/convenios/",
         "https://ch.exemplo/api/v1/cedentes/contas/convenios/"},
        {&TServicosPlugBoleto::ConsultaArquivoRetornoRemessa, "https://h.exemplo/api/v1/retornos/", "https://h.exemplo/api/v1/retornos/"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.homologacao);
        s.SetProducao(QStringLiteral("1"));
        EXPECT_EQ((s.*k.funcao)(), QLatin1String(k.producao));
        // Only "1" means production. "0", empty text and a letter all fall back to homologation,
        // so an unknown value never reaches the production base.
        for (const char *outro : {"0", "", "S"}) {
            s.SetProducao(QLatin1String(outro));
            EXPECT_EQ((s.*k.funcao)(), QLatin1String(k.homologacao));
        }
    }
    // The flag is set to "1" first so that the check proves something: a dataset without the
    // conta_homologada column must actively bring it back to "0", not merely leave it alone.
    MemoryDataSet semColuna;
    semColuna.AddFieldDef(QStringLiteral("CNPJ"), dataset::ftString);
    semColuna.Open();
    s.SetProducao(QStringLiteral("1"));
    DefinirAmbientePlugBoleto(semColuna, s);
    EXPECT_EQ(s.Producao(), QStringLiteral("0"));
}

// --- Through the service -----------------------------------------------------------------------------------

TEST_F(PlugBoletoServico, ThreeTitlesOneFailsValidationThenPrintProcessingAndPdfStored)
{
    // Only the second title fails, with one that succeeds on each side, so the test shows that a
    // validation failure does not stop the titles after it.
    servico.setCenario(QStringLiteral("1002"), BoletosStandin::Cenario::FalhaValidacao, QStringLiteral("CPF/CNPJ do sacado inválido €"));
    titulos(lista, tresTitulos());
    ConsoleDeTeste console;
    IncluirBoletosPlugBoleto(*c, lista, instrucoes, &console);

    // One request per title, the refused one included. The cnpj-cedente header carries the CNPJ
    // column of the title list.
    const auto inclusoes = pedidos("POST", QStringLiteral("/homologacao/api/v1/boletos/lote"));
    ASSERT_EQ(inclusoes.size(), 3);
    for (const auto &r : inclusoes) {
        EXPECT_EQ(r.header("content-type"), QByteArray("application/json"));
        EXPECT_EQ(r.header("cnpj-sh"), QByteArray("11222333000181"));
        EXPECT_EQ(r.header("cnpj-cedente"), QByteArray("98765432000110"));
    }
    // The failed title is not kept by the service, so index 1 here is the third title, key 103,
    // and not the second.
    ASSERT_EQ(servico.boletos().size(), 2);
    const QString id1 = servico.boletos().at(0).id, id3 = servico.boletos().at(1).id;
    EXPECT_EQ(servico.boletos().at(0).recebido.value(QStringLiteral("SacadoNome")).toString(), QStringLiteral("AÇOUGUE DO ZÉ ALVARES"));
    EXPECT_EQ(integracao(101), id1 + QStringLiteral("|PM"));
    EXPECT_EQ(integracao(106), QStringLiteral("|"));
    EXPECT_EQ(integracao(103), id3 + QStringLiteral("|PM"));
    const QString erro = QStringLiteral("\"SacadoCPFCNPJ\":\"CPF/CNPJ do sacado inválido €\"");
    // The console does not follow the order of the titles: the error of the second one is shown
    // first and the successes come after it. The log table below keeps the sending order, 101,
    // 106, 103. With a console the failure is shown there and no exception reaches the caller.
    EXPECT_EQ(console.linhas, (QStringList{QStringLiteral("vermelho:Ocorreu um erro:") + erro,
                                           QStringLiteral("verde:Boleto com título nosso número 1001 foi incluído."),
                                           QStringLiteral("verde:Boleto com título nosso número 1003 foi incluído.")}));
    EXPECT_EQ(historico(), (QStringList{QStringLiteral("101|Sucesso|Boleto com título nosso número 1001 foi incluído."),
                                        QStringLiteral("106|Erro|") + erro,
                                        QStringLiteral("103|Sucesso|Boleto com título nosso número 1003 foi incluído.")}));
    // The log keeps the body sent even for a refused title, as an array holding that one title and
    // with its accents intact.
    const QString envio = c->scalar(QStringLiteral("SELECT JSON_ENVIO FROM KORVA_FIN.HISTORICO_PLUGBOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 106")).toString();
    EXPECT_EQ(QJsonDocument::fromJson(envio.toUtf8()).array().size(), 1);
    EXPECT_TRUE(envio.contains(QStringLiteral("Frigorífico € Ltda")));

    // The consultation of the titles with an id: print request "PROCESSANDO", then the protocol's PDF, stored.
    exec(QStringLiteral("DELETE FROM KORVA_FIN.HISTORICO_PLUGBOLETO"));
    dataset::Query consulta;
    abreConsulta(consulta, QStringLiteral("0"));
    ConsultarBoletosPlugBoleto(*c, consulta, QStringLiteral("GESTAO_VENDAS"), QString(), QStringLiteral("E-DOC"));
    // Two print requests for three listed titles: 106 has no integration id and is passed over
    // without a log row.
    ASSERT_EQ(servico.impressoes().size(), 2);
    EXPECT_EQ(servico.impressoes().at(0), QJsonDocument::fromJson(QStringLiteral(R"({"TipoImpressao":2,"Boletos":["%1"]})").arg(id1).toUtf8()).object());
    const db::ResultSet guardados =
        c->query(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, ORIGEM, VALOR_BOLETO, BOLETO_IMPRESSO FROM KORVA_FIN.TITULO_RECEBER_BOLETO "
                                "ORDER BY SEQUENCIAL_TITULO_RECEBER"));
    ASSERT_EQ(guardados.rowCount(), 2);
    // The file name is built from the current day and the integration id, in the form
    // pb_dd-MM-yyyy_id.pdf.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
    EXPECT_EQ(guardados.value(0, 0).toLongLong(), 101);
    EXPECT_EQ(guardados.value(0, 1).toString(), QStringLiteral("pb_%1_%2.pdf").arg(hoje, id1));
    EXPECT_EQ(guardados.value(0, 2).toString(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(guardados.value(0, 3).toDouble(), 1234.56);
    EXPECT_TRUE(guardados.value(0, 4).toByteArray().startsWith("%PDF-1.4"));
    EXPECT_TRUE(guardados.value(0, 4).toByteArray().contains(("Boletos " + id1).toLatin1()));
    EXPECT_EQ(guardados.value(1, 0).toLongLong(), 103);
    EXPECT_EQ(historico(), (QStringList{QStringLiteral("101|Sucesso|Impressão em processamento"), QStringLiteral("103|Sucesso|Impressão em processamento")}));
    // One protocol request per title, at the collection base of homologation and not at the base
    // that took the print request.
    EXPECT_EQ(pedidos("GET", QStringLiteral("/cobranca-homologacao/api/v1/boletos/impressao/lote/")).size(), 2);

    // Consulted again from the manager with the second title's PDF gone: the first, stored, is left as it
    // is; the second is still consulted and stored.
    const qint64 idPrimeiro = c->scalar(QStringLiteral("SELECT ID_TITULO_RECEBER_BOLETO FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 101"))
                                  .toLongLong();
    exec(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 103"));
    ConsultarBoletosPlugBoleto(*c, consulta, QStringLiteral("GESTAO_VENDAS"), QString(), QStringLiteral("E-DOC"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO")).toInt(), 2);
    // The row count alone would not notice a PDF that was deleted and stored again. The unchanged
    // row id shows that the first one was not touched.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ID_TITULO_RECEBER_BOLETO FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 101"))
                  .toLongLong(),
              idPrimeiro);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 103")).toInt(), 1);
    // The token went in every request's header and never into the log.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_PLUGBOLETO WHERE JSON_ENVIO LIKE '%0123456789abcdef%' "
                                       "OR JSON_RETORNO LIKE '%0123456789abcdef%' OR MENSAGEM LIKE '%0123456789abcdef%'"))
                  .toInt(),
              0);
}

TEST_F(PlugBoletoServico, ProductionRegistrationIsConsultedInProductionWhenTheListCarriesTheFlag)
{
    titulos(lista, {tresTitulos().at(0)}, QStringLiteral("1"));
    IncluirBoletosPlugBoleto(*c, lista, instrucoes, nullptr);
    // The ASSERT protects the access to index 0 on the next line.
    ASSERT_EQ(servico.boletos().size(), 1);
    EXPECT_EQ(servico.boletos().at(0).ambiente, QStringLiteral("producao"));

    // Without the flag the consultation goes to homologation, which does not know the boleto: nothing is stored.
    dataset::Query semFlag;
    abreConsulta(semFlag, QStringLiteral("0"));
    ConsultarBoletosPlugBoleto(*c, semFlag, QStringLiteral("FINANCEIRO"), QStringLiteral("Reimpressão"), QStringLiteral("TITULOS_RECEBER"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO")).toInt(), 0);
    // An environment that does not know the id is not an error: the consultation ends normally and
    // logs a success with an empty message.
    EXPECT_EQ(historico().last(), QStringLiteral("101|Sucesso|"));

    dataset::Query comFlag;
    abreConsulta(comFlag, QStringLiteral("1"));
    ConsultarBoletosPlugBoleto(*c, comFlag, QStringLiteral("FINANCEIRO"), QStringLiteral("Reimpressão"), QStringLiteral("TITULOS_RECEBER"));
    // The module name decides the origin stored with the PDF: "FINANCEIRO" gives "M" and keeps the
    // justification, while "GESTAO_VENDAS" gives "A" in the previous test.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ORIGEM || '|' || JUSTIFICATIVA FROM KORVA_FIN.TITULO_RECEBER_BOLETO")).toString(), QStringLiteral("M|Reimpressão"));
    EXPECT_EQ(pedidos("GET", QStringLiteral("/cobranca-producao/")).size(), 1);
    // Origin "TITULOS_RECEBER" stores every time.
    ConsultarBoletosPlugBoleto(*c, comFlag, QStringLiteral("OUTRO"), QString(), QStringLiteral("TITULOS_RECEBER"));
    // A module that is neither of those two leaves the origin null. The row is added although the
    // title already has a PDF, which a consultation from "E-DOC" would have left alone.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE ORIGEM IS NULL")).toInt(), 1);
}

TEST_F(PlugBoletoServico, FailedOrRejectedBoletoIsNotPrintedButDiscardedWithTheReason)
{
    struct Caso
    {
        BoletosStandin::Cenario cenario;
        const char *mensagem;
    };
    // In the first two cases the boleto itself reports the failure, with the reason given to the
    // scenario. In the third the failure appears only at printing and brings no reason, so the
    // message ends in "motivo não informado" even though the loop passes the same text to every
    // scenario.
    const Caso casos[] = {{BoletosStandin::Cenario::SituacaoFalha, "Boleto em situação de FALHA: Convênio não cadastrado"},
                          {BoletosStandin::Cenario::Rejeitado, "Boleto em situação de REJEITADO: Convênio não cadastrado"},
                          {BoletosStandin::Cenario::ImpressaoFalha, "Boleto em situação de FALHA: motivo não informado"}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.mensagem);
        // The title keeps its id after a failure, so without this reset the second round would
        // skip the registration and never reach its own scenario. The log is emptied too.
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = NULL"));
        exec(QStringLiteral("DELETE FROM KORVA_FIN.HISTORICO_PLUGBOLETO"));
        servico.setCenario(QStringLiteral("1001"), k.cenario, QStringLiteral("Convênio não cadastrado"));
        // Fresh datasets in each round: the list starts again with a null id. The instructions
        // dataset has the expected column and no rows.
        MemoryDataSet l, semInstrucoes;
        titulos(l, {tresTitulos().at(0)});
        semInstrucoes.AddFieldDef(QStringLiteral("OBSERVACAO_BOLETO"), dataset::ftString);
        IncluirBoletosPlugBoleto(*c, l, semInstrucoes, nullptr);
        const QString id = integracao(101).section(QLatin1Char('|'), 0, 0);
        ASSERT_FALSE(id.isEmpty());
        const qsizetype impressoesAntes = servico.impressoes().size();
        // Clears the messages after the registration so that the single warning expected below can
        // only come from the consultation.
        clearMessages();
        dataset::Query q;
        abreConsulta(q, QStringLiteral("0"));
        EXPECT_EQ(falhaDaConsulta(q), QString::fromUtf8(k.mensagem));
        EXPECT_EQ(servico.impressoes().size() - impressoesAntes, k.cenario == BoletosStandin::Cenario::ImpressaoFalha ? 1 : 0);
        EXPECT_TRUE(servico.descartados().contains(id));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("warning:Atenção! Boleto em situação de Falha, por favor, verifique os dados do título.")});
        EXPECT_EQ(historico().last(), QStringLiteral("101|Erro|") + QString::fromUtf8(k.mensagem));
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO")).toInt(), 0);
        // The title keeps its id: it is not sent again.
        EXPECT_EQ(integracao(101).section(QLatin1Char('|'), 0, 0), id);
    }
}

TEST_F(PlugBoletoServico, RejectionsWithAndWithoutALog)
{
    // Three kinds of refusal in one run: an HTTP 400, an HTTP 403, and a validation failure whose
    // answer still carries an id.
    servico.setCenario(QStringLiteral("1001"), BoletosStandin::Cenario::Recusa400);
    servico.setCenario(QStringLiteral("1002"), BoletosStandin::Cenario::Recusa403);
    servico.setCenario(QStringLiteral("1003"), BoletosStandin::Cenario::FalhaComId, QStringLiteral("duplicado"));
    titulos(lista, tresTitulos());
    ConsoleDeTeste console;
    IncluirBoletosPlugBoleto(*c, lista, instrucoes, &console);
    // Each HTTP refusal gives two red lines, one naming the title and one with the reason. The
    // third title adds no line to the console; its error is found in the log table. No message box
    // appears either, since the console takes that role.
    EXPECT_EQ(console.linhas,
              (QStringList{QStringLiteral("vermelho:Boleto com o título nosso número 1001 não foi incluído. "),
                           QStringLiteral("vermelho:Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios. "),
                           QStringLiteral("vermelho:Boleto com título nosso número 1002 não foi incluído. "),
                           QStringLiteral("vermelho:Número do Banco, Conta e/ou Dígito Verificador Inválidos. ")}));
    EXPECT_TRUE(messages().isEmpty());
    // A failure that carries an id records it, so that the title is not sent again.
    EXPECT_EQ(integracao(103), servico.boletos().at(0).id + QStringLiteral("|PM"));
    const QStringList log = historico();
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log.at(0).startsWith(QStringLiteral("101|Erro|{")));
    EXPECT_TRUE(log.at(0).contains(QStringLiteral("Dados do cedente inválidos.")));
    EXPECT_EQ(log.at(2), QStringLiteral("103|Erro|\"SacadoCPFCNPJ\":\"duplicado\""));

    // Without a log: one warning per rejection and no error line for them in the end.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = NULL"));
    // The third title now fails without an id. This needs the ids cleared just above, or the title
    // would be skipped as already registered.
    servico.setCenario(QStringLiteral("1003"), BoletosStandin::Cenario::FalhaValidacao, QStringLiteral("CEP inválido"));
    clearMessages();
    MemoryDataSet outra;
    titulos(outra, tresTitulos());
    // Without a console the validation failure is raised as an exception, while the HTTP refusals
    // become warnings and do not appear in its text. ADD_FAILURE covers the case where the call
    // returns normally.
    try {
        IncluirBoletosPlugBoleto(*c, outra, instrucoes, nullptr);
        ADD_FAILURE() << "a falha de validação devia chegar ao chamador";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ocorreu um erro:\"SacadoCPFCNPJ\":\"CEP inválido\""));
    }
    EXPECT_EQ(messages(),
              (QStringList{QStringLiteral("warning: Boleto 1001 não Gerado, Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente "
                                          "Convenio Número. Campos Obrigatórios."),
                           QStringLiteral("warning: Boleto 1002 não Gerado, Número do Banco, Conta e/ou Dígito Verificador Inválidos. ")}));
}

TEST_F(PlugBoletoServico, TitlesWithAnIdAreNeitherSentNorLogged)
{
    titulos(lista, tresTitulos());
    // The id is given surrounding spaces, and it must still count as an id. Each row goes through
    // Edit and Post because the value is changed in an open dataset.
    for (lista.First(); !lista.Eof(); lista.Next()) {
        lista.Edit();
        lista.FieldByName(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO")).SetAsString(QStringLiteral(" JA-1 "));
        lista.Post();
    }
    ConsoleDeTeste console;
    IncluirBoletosPlugBoleto(*c, lista, instrucoes, &console);
    // No request, no log row and no console line: a title that already has an id leaves no trace
    // at all.
    EXPECT_EQ(servico.http().requestCount(), 0);
    EXPECT_TRUE(historico().isEmpty());
    EXPECT_TRUE(console.linhas.isEmpty());
}

TEST_F(PlugBoletoServico, PrintAnswerWithoutDataEndsTheConsultation)
{
    // Both titles that will be consulted get the same fault. Had only the first one failed, the
    // run could not show whether the second was left out or simply succeeded.
    servico.setCenario(QStringLiteral("1001"), BoletosStandin::Cenario::ImpressaoSemDados);
    servico.setCenario(QStringLiteral("1003"), BoletosStandin::Cenario::ImpressaoSemDados);
    titulos(lista, tresTitulos());
    IncluirBoletosPlugBoleto(*c, lista, instrucoes, nullptr);
    exec(QStringLiteral("DELETE FROM KORVA_FIN.HISTORICO_PLUGBOLETO"));
    dataset::Query q;
    abreConsulta(q, QStringLiteral("0"));
    EXPECT_EQ(falhaDaConsulta(q), QStringLiteral("Atenção boleto não processado! Objeto _dados não encontrado"));
    // The first failing title ends the consultation: the title after it is not consulted.
    EXPECT_EQ(historico(), QStringList{QStringLiteral("101|Erro|Atenção boleto não processado! Objeto _dados não encontrado")});
    // The single print request belongs to 101. Title 103 has an id and comes next in key order,
    // yet it is never asked for.
    EXPECT_EQ(servico.impressoes().size(), 1);
}

TEST_F(PlugBoletoServico, NoRequestLeavesWithoutHttpsOrWithoutTheSoftwareHouse)
{
    titulos(lista, {tresTitulos().at(0)});
    {
        // The modified address is held in a variable declared before the override that takes its
        // raw pointer, so the bytes outlive it. Each override sits in a block of its own and ends
        // before the next one begins.
        const QByteArray http = QByteArray(urls[1]).replace("https://", "http://");
        ScopedEnv semTls("KORVA_BOLETOS_URL_HOMOLOGACAO", http.constData());
        try {
            IncluirBoletosPlugBoleto(*c, lista, instrucoes, nullptr);
            ADD_FAILURE() << "um endereço http devia ser recusado";
        } catch (const core::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("não é um endereço https"))) << e.message().toStdString();
        }
    }
    // The refused address still leaves one log row for the title, although nothing was sent.
    EXPECT_EQ(historico().size(), 1);
    {
        ScopedEnv semToken("KORVA_BOLETOS_TOKEN", "");
        EXPECT_THROW(IncluirBoletosPlugBoleto(*c, lista, instrucoes, nullptr), ErroComunicacaoPlugBoleto);
    }
    EXPECT_EQ(servico.http().requestCount(), 0);
    // A client that does not trust the stand-in's authority does not talk to it.
    {
        ScopedEnv semAutoridade("KORVA_BOLETOS_AUTORIDADES", "");
        EXPECT_THROW(IncluirBoletosPlugBoleto(*c, lista, instrucoes, nullptr), ErroComunicacaoPlugBoleto);
    }
    EXPECT_EQ(servico.http().requestCount(), 0);
    // The title still has no id after the three attempts, so a later registration would send it.
    EXPECT_TRUE(integracao(101).startsWith(QLatin1Char('|')));
}

// The stand-in checks what it receives as the service would: the software house's token, one boleto per
// registration, JSON bodies; and it keeps the environments apart.
TEST_F(PlugBoletoServico, TheServiceRefusesWhatTheRealOneWould)
{
    titulos(lista, {tresTitulos().at(0)});
    // A modifiable client, since the loop below overwrites its headers by position: index 0 is the
    // content type and index 2 the token. A change in the order in which the headers are built
    // breaks these cases.
    ClienteHttpPlugBoleto cliente = CriarHTTPPlugBoleto(lista);
    const QString inclusao = QString::fromUtf8(urls[1]) + QStringLiteral("/api/v1/boletos/lote");
    // The first boleto has the account, bank and convenio fields, so the refusal comes from there
    // being two of them and not from a missing field.
    const QByteArray dois = R"([{"CedenteContaNumero":"1","CedenteContaCodigoBanco":"237","CedenteConvenioNumero":"3"},{}])";
    struct Caso
    {
        const char *nome;
        QByteArray corpo;
        QByteArray token;
        QByteArray tipo;
        int status;
    };
    // Each case departs from a valid request in one respect and expects its own status: 401 for
    // the token, 400 for the content of the body, 415 for the media type.
    const Caso casos[] = {{"token errado", "[{}]", "ffffffffffffffffffffffffffffffff", "application/json", 401},
                          {"dois boletos", dois, ServicoBoletos::kToken, "application/json", 400},
                          {"sem conta do cedente", "[{\"CedenteContaCodigoBanco\":\"237\"}]", ServicoBoletos::kToken, "application/json", 400},
                          {"não é JSON", "[{}]", ServicoBoletos::kToken, "text/plain", 415}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        cliente.cabecalhos[0].second = k.tipo;
        cliente.cabecalhos[2].second = k.token;
        try {
            ExecutaPlugBoleto(cliente, "POST", inclusao, k.corpo);
            ADD_FAILURE() << "devia ser recusado";
        } catch (const ErroHttpPlugBoleto &e) {
            // Only the HTTP error type is caught. A connection failure would be another type,
            // leave the loop and fail the test, so it cannot pass for a refusal.
            EXPECT_EQ(e.status(), k.status);
        }
    }
    EXPECT_TRUE(servico.boletos().isEmpty());
    // A boleto registered in homologation is not found in production.
    IncluirBoletosPlugBoleto(*c, lista, instrucoes, nullptr);
    const QString id = servico.boletos().at(0).id;
    // A new client, because the headers of the first one still hold the values of the last case.
    const ClienteHttpPlugBoleto certo = CriarHTTPPlugBoleto(lista);
    // Counts the boletos found under the id at the chosen base. Index 1, homologation, finds the
    // one registered above; index 0, production, answers with none.
    const auto consulta = [&](int base) {
        return QJsonDocument::fromJson(ExecutaPlugBoleto(certo, "GET", QString::fromUtf8(urls[base]) + QStringLiteral("/api/v1/boletos?idintegracao=") + id).corpo)
            .object()
            .value(QStringLiteral("_dados"))
            .toArray()
            .size();
    };
    EXPECT_EQ(consulta(1), 1);
    EXPECT_EQ(consulta(0), 0);
}

// An HTTP error of one title is that title's error and the next one follows; an answer that is no HTTP at all
// ends the registration after the title's log row; in the consultation any failure ends it.
TEST_F(PlugBoletoServico, FailuresOnTheWire)
{
    titulos(lista, tresTitulos());
    // The fault applies to one request only, so it hits title 101 and the other two go through.
    // There is no console here and still no exception: an HTTP error is logged against its title,
    // unlike a validation failure, which would be raised at the end.
    servico.http().failNext(standins::HttpStandin::Fault::ServerError);
    IncluirBoletosPlugBoleto(*c, lista, instrucoes, nullptr);
    QStringList log = historico();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log.at(0), QStringLiteral("101|Erro|erro interno do servidor"));
    EXPECT_TRUE(log.at(1).startsWith(QStringLiteral("106|Sucesso|")));
    EXPECT_TRUE(log.at(2).startsWith(QStringLiteral("103|Sucesso|")));

    exec(QStringLiteral("DELETE FROM KORVA_FIN.HISTORICO_PLUGBOLETO"));
    MemoryDataSet outra;
    // A new list with null ids, so that all three titles are candidates again and 101 is the first
    // one tried.
    titulos(outra, tresTitulos());
    const qsizetype registrados = servico.boletos().size();
    // (Qt's client tries a connection that answered garbage again before it gives up: the fault stays.)
    servico.http().setFault(standins::HttpStandin::Fault::Garbage);
    // The call throws at the first title. The single log row and the unchanged number of boletos
    // show that 106 and 103 were not attempted.
    EXPECT_THROW(IncluirBoletosPlugBoleto(*c, outra, instrucoes, nullptr), ErroComunicacaoPlugBoleto);
    servico.http().clearFault();
    EXPECT_EQ(servico.boletos().size(), registrados);
    log = historico();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.at(0).startsWith(QStringLiteral("101|Erro|Não foi possível falar com o serviço de boletos"))) << log.at(0).toStdString();

    exec(QStringLiteral("DELETE FROM KORVA_FIN.HISTORICO_PLUGBOLETO"));
    dataset::Query q;
    // Title 101 has no id after the two failures, while 106 and 103 got theirs in the first run.
    // In key order the first title with an id is therefore 103, and the fault set on the next line
    // falls on it.
    abreConsulta(q, QStringLiteral("0"));
    servico.http().failNext(standins::HttpStandin::Fault::ServerError);
    EXPECT_EQ(falhaDaConsulta(q), QStringLiteral("O serviço de boletos respondeu HTTP 500: erro interno do servidor"));
    // The consultation puts the HTTP status in front of the service's text, where the registration
    // logged the bare text. Title 106 has an id as well, but it has no row because the
    // consultation ended at 103.
    EXPECT_EQ(historico(), QStringList{QStringLiteral("103|Erro|O serviço de boletos respondeu HTTP 500: erro interno do servidor")});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO")).toInt(), 0);
}
