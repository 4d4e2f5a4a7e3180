#include "standins/DemoData.h"

#include "platform/db/Connection.h"
#include "platform/db/PasswordHash.h"
#include "standins/Documents.h"
#include "platform/db/Dialect.h"
#include "platform/db/ResultSet.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <span>


namespace korva::standins {

using db::Params;

void createDatabaseUser(db::Connection &c, const QString &user, const QString &password, bool supervisor)
{
    const QString name = user.trimmed().toUpper();
    static const QRegularExpression valid(QStringLiteral("^[A-Z][A-Z0-9_]{0,29}$"));
    if (!valid.match(name).hasMatch())
        throw db::DatabaseError(QStringLiteral("Nome de usuário inválido: %1").arg(user));
    const qint64 existing = c.scalar(QStringLiteral("SELECT USER_ID FROM KORVA.USUARIO_BANCO WHERE USUARIO = :U"),
                                     Params{{QStringLiteral("U"), name}})
                                .toLongLong();
    qint64 id = existing;
    QString stored = QStringLiteral("-");
    if (c.backend() == db::Backend::PostgreSQL) {
        // Server-side quoting of the role name and the password.
        const QString role = name.toLower();
        const bool exists = !c.query(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :R"), Params{{QStringLiteral("R"), role}}).isEmpty();
        const QString ddl = c.scalar(exists ? QStringLiteral("SELECT format('ALTER ROLE %I LOGIN PASSWORD %L', :R, :P)")
                                            : QStringLiteral("SELECT format('CREATE ROLE %I LOGIN PASSWORD %L', :R, :P)"),
                                     Params{{QStringLiteral("R"), role}, {QStringLiteral("P"), password}})
                                .toString();
        c.execute(ddl);
        for (const QString &schema : db::Dialect::schemas()) {
            const QString s = schema.toLower();
            c.execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(s, role));
            c.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(s, role));
            c.execute(QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(s, role));
        }
        c.execute(QStringLiteral("GRANT SELECT ON public.dual TO %1").arg(role));
        id = c.scalar(QStringLiteral("SELECT CAST(oid AS BIGINT) FROM pg_roles WHERE rolname = :R"), Params{{QStringLiteral("R"), role}})
                 .toLongLong();
    } else {
        stored = db::hashPassword(password);
        if (!id)
            id = c.scalar(QStringLiteral("SELECT COALESCE(MAX(USER_ID), 100) + 1 FROM KORVA.USUARIO_BANCO")).toLongLong();
    }
    Params p{{QStringLiteral("U"), name}, {QStringLiteral("I"), id}, {QStringLiteral("H"), stored},
             {QStringLiteral("S"), supervisor ? 1 : 0}};
    if (existing)
        c.execute(QStringLiteral("UPDATE KORVA.USUARIO_BANCO SET USER_ID = :I, SENHA_HASH = :H, SUPERVISOR = :S WHERE USUARIO = :U"), p);
    else
        c.execute(QStringLiteral("INSERT INTO KORVA.USUARIO_BANCO (USUARIO, USER_ID, SENHA_HASH, SUPERVISOR) VALUES (:U, :I, :H, :S)"), p);
}

namespace {

struct Uf
{
    const char *uf;
    const char *nome;
    int ibge;
    const char *fuso;
    int regiao;
};

const Uf kUfs[] = {
    {"RO", "Rondônia", 11, "-04:00", 1},          {"AC", "Acre", 12, "-05:00", 1},
    {"AM", "Amazonas", 13, "-04:00", 1},          {"RR", "Roraima", 14, "-04:00", 1},
    {"PA", "Pará", 15, "-03:00", 1},              {"AP", "Amapá", 16, "-03:00", 1},
    {"TO", "Tocantins", 17, "-03:00", 1},         {"MA", "Maranhão", 21, "-03:00", 2},
    {"PI", "Piauí", 22, "-03:00", 2},             {"CE", "Ceará", 23, "-03:00", 2},
    {"RN", "Rio Grande do Norte", 24, "-03:00", 2}, {"PB", "Paraíba", 25, "-03:00", 2},
    {"PE", "Pernambuco", 26, "-03:00", 2},        {"AL", "Alagoas", 27, "-03:00", 2},
    {"SE", "Sergipe", 28, "-03:00", 2},           {"BA", "Bahia", 29, "-03:00", 2},
    {"MG", "Minas Gerais", 31, "-03:00", 3},      {"ES", "Espírito Santo", 32, "-03:00", 3},
    {"RJ", "Rio de Janeiro", 33, "-03:00", 3},    {"SP", "São Paulo", 35, "-03:00", 3},
    {"PR", "Paraná", 41, "-03:00", 4},            {"SC", "Santa Catarina", 42, "-03:00", 4},
    {"RS", "Rio Grande do Sul", 43, "-03:00", 4}, {"MS", "Mato Grosso do Sul", 50, "-04:00", 5},
    {"MT", "Mato Grosso", 51, "-04:00", 5},       {"GO", "Goiás", 52, "-03:00", 5},
    {"DF", "Distrito Federal", 53, "-03:00", 5},
};

void insert(db::Connection &c, const QString &table, const QStringList &columns, const QVariantList &values)
{
    QStringList names;
    for (const QString &col : columns)
        names << QLatin1Char(':') + col;
    Params p;
    for (int i = 0; i < columns.size(); ++i)
        p.set(columns[i], values.value(i));
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1String(", ")), names.join(QLatin1String(", "))), p);
}

// The sequence's next value comes after `last` (the schema creates the sequences; rows with fixed keys must
// not be handed out again).
void advanceSequence(db::Connection &c, const QString &sequence, qint64 last)
{
    c.createSequence(sequence, last + 1);
    while (c.nextSequenceValue(sequence) < last) {
    }
}

} // namespace

namespace {

void installPlantBase(db::Connection &c)
{

    for (const Uf &u : kUfs)
        insert(c, QStringLiteral("KORVA_MAT.ESTADO"), {QStringLiteral("UF"), QStringLiteral("NOME"), QStringLiteral("CODIGO_ORGAO_SEFAZ"),
                                                      QStringLiteral("FUSO_HORARIO"), QStringLiteral("CODIGO_REGIAO_UF")},
               {QString::fromLatin1(u.uf), QString::fromUtf8(u.nome), u.ibge, QString::fromLatin1(u.fuso), u.regiao});

    // The towns, also those of the documents by their IBGE codes (the CT-e's start and end).
    const QStringList cidadeCols = {QStringLiteral("ID_CIDADE"), QStringLiteral("DESCRICAO"), QStringLiteral("UF"), QStringLiteral("CODIGO_MUNICIPIO_IBGE")};
    insert(c, QStringLiteral("KORVA_FIN.CIDADE"), cidadeCols, {1, QStringLiteral("Campo Grande"), QStringLiteral("MS"), 5002704});
    insert(c, QStringLiteral("KORVA_FIN.CIDADE"), cidadeCols, {2, QStringLiteral("Goiânia"), QStringLiteral("GO"), 5208707});
    insert(c, QStringLiteral("KORVA_FIN.CIDADE"), cidadeCols, {3, QStringLiteral("Cuiabá"), QStringLiteral("MT"), 5103403});
    insert(c, QStringLiteral("KORVA_FIN.CIDADE"), cidadeCols, {4, QStringLiteral("São Paulo"), QStringLiteral("SP"), 3550308});
    insert(c, QStringLiteral("KORVA_FIN.CIDADE"), cidadeCols, {5, QStringLiteral("Presidente Prudente"), QStringLiteral("SP"), 3541406});

    // Companies: the plant and its branch.
    const QStringList empCols = {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("NOME_FANTASIA"),
                                 QStringLiteral("CGC"), QStringLiteral("INSCRICAO_ESTADUAL"), QStringLiteral("UF"), QStringLiteral("ID_CIDADE")};
    insert(c, QStringLiteral("KORVA_FIS.EMPRESA"), empCols,
           {1, QStringLiteral("Frigorífico Serra Alta Ltda"), QStringLiteral("Serra Alta Matriz"), cnpjWithDigits(QStringLiteral("123456780001")),
            QStringLiteral("283456789"), QStringLiteral("MS"), 1});
    insert(c, QStringLiteral("KORVA_FIS.EMPRESA"), empCols,
           {2, QStringLiteral("Frigorífico Serra Alta Ltda - Filial Goiás"), QStringLiteral("Serra Alta Goiás"),
            cnpjWithDigits(QStringLiteral("123456780002")), QStringLiteral("107654321"), QStringLiteral("GO"), 2});

    // Partners: suppliers of cattle, packaging and salt, a rural producer (CPF) and a carrier.
    struct Partner
    {
        int codigo;
        const char *nome;
        QString documento;
        const char *uf;
        const char *tipo;
    };
    const Partner partners[] = {
        {101, "Agropecuária Boa Vista S.A.", cnpjWithDigits(QStringLiteral("045678900001")), "MS", "F"},
        {102, "Embalagens Pantanal Ltda", cnpjWithDigits(QStringLiteral("078912340001")), "SP", "F"},
        {103, "Salinas do Norte Comércio de Sal Ltda", cnpjWithDigits(QStringLiteral("011223340001")), "RN", "F"},
        {104, "José Aparecido Moreira", cpfWithDigits(QStringLiteral("123456789")), "MS", "F"},
        {105, "Química Cerrado Indústria Ltda", cnpjWithDigits(QStringLiteral("099887760001")), "GO", "F"},
    };
    const QStringList entCols = {QStringLiteral("ID_ENTIDADE"), QStringLiteral("CODIGO_ENTIDADE"), QStringLiteral("NOME"),
                                 QStringLiteral("CPF_CNPJ"), QStringLiteral("TIPO_ENTIDADE"), QStringLiteral("UF")};
    const QStringList fornCols = {QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CGC"),
                                  QStringLiteral("UF"), QStringLiteral("ID_ENTIDADE"), QStringLiteral("SITUACAO")};
    int idEntidade = 1;
    for (const Partner &p : partners) {
        insert(c, QStringLiteral("KORVA_VEN.ENTIDADE"), entCols,
               {idEntidade, p.codigo, QString::fromUtf8(p.nome), p.documento, QString::fromLatin1(p.tipo), QString::fromLatin1(p.uf)});
        insert(c, QStringLiteral("KORVA_MAT.FORNECEDOR"), fornCols,
               {p.codigo, QString::fromUtf8(p.nome), p.documento, QString::fromLatin1(p.uf), idEntidade, QStringLiteral("A")});
        ++idEntidade;
    }
    insert(c, QStringLiteral("KORVA_VEN.ENTIDADE"), entCols,
           {idEntidade, 201, QStringLiteral("Transportes Rota do Gado Ltda"), cnpjWithDigits(QStringLiteral("055443320001")),
            QStringLiteral("T"), QStringLiteral("MS")});
    // The carrier is also a supplier: its CT-e become freight invoices of its own, paid in two instalments,
    // half at 30 and half at 60 days from the issue (its freight rule in the sales-side register, which the
    // print options also read its name from).
    insert(c, QStringLiteral("KORVA_MAT.FORNECEDOR"), fornCols,
           {201, QStringLiteral("Transportes Rota do Gado Ltda"), cnpjWithDigits(QStringLiteral("055443320001")), QStringLiteral("MS"), idEntidade,
            QStringLiteral("A")});
    insert(c, QStringLiteral("KORVA_VEN.TRANSP_PARAMETROS_REGRAS"), {QStringLiteral("ID_TRANSP_PARAMETROS_REGRAS"), QStringLiteral("DESCRICAO")},
           {1, QStringLiteral("30/60 dias")});
    for (const auto &[numero, dias] : {std::pair{1, 30}, {2, 60}})
        insert(c, QStringLiteral("KORVA_VEN.TRANSP_PARAMETROS_PARCELAS"),
               {QStringLiteral("ID_TRANSP_PARAMETROS_PARCELAS"), QStringLiteral("ID_TRANSP_PARAMETROS_REGRAS"), QStringLiteral("NUMERO"),
                QStringLiteral("PERCENTUAL"), QStringLiteral("DIAS_VENCIMENTO")},
               {numero, 1, numero, 50, dias});
    insert(c, QStringLiteral("KORVA_VEN.TRANSPORTADORA"),
           {QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), QStringLiteral("ID_TRANSPORTADORA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CGC"),
            QStringLiteral("PLACA_VEICULO"), QStringLiteral("UF_PLACA"), QStringLiteral("ID_ENTIDADE"), QStringLiteral("ID_TRANSP_PARAMETROS_REGRAS")},
           {201, 1, QStringLiteral("Transportes Rota do Gado Ltda"), cnpjWithDigits(QStringLiteral("055443320001")), QStringLiteral("QAB1C23"),
            QStringLiteral("MS"), idEntidade, 1});
    advanceSequence(c, QStringLiteral("KORVA_VEN.SQ_ENTIDADE"), idEntidade);

    // Units, materials and warehouses.
    const QStringList umCols = {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("DESCRICAO")};
    for (const auto &[um, desc] : {std::pair{"CB", "Cabeça"}, {"KG", "Quilograma"}, {"UN", "Unidade"}, {"CX", "Caixa"}, {"SC", "Saco"}, {"L", "Litro"}})
        insert(c, QStringLiteral("KORVA_MAT.UNIDADE_MEDIDA"), umCols, {QString::fromLatin1(um), QString::fromUtf8(desc)});
    struct Material
    {
        int seq;
        const char *codigo;
        const char *nome;
        const char *um;
        const char *ncm;
    };
    const Material materials[] = {
        {1, "100001", "Boi gordo para abate", "CB", "01022990"},
        {2, "100002", "Vaca gorda para abate", "CB", "01022990"},
        {3, "200001", "Caixa de papelão ondulado 30 kg", "UN", "48191000"},
        {4, "200002", "Filme plástico termoencolhível", "KG", "39202019"},
        {5, "300001", "Sal grosso para charque", "SC", "25010020"},
        {6, "400001", "Detergente alcalino clorado", "L", "34029039"},
    };
    const QStringList matCols = {QStringLiteral("SEQUENCIAL_MATERIAL"), QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("NOME"),
                                 QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("CODIGO_NCM")};
    for (const Material &m : materials)
        insert(c, QStringLiteral("KORVA_MAT.MATERIAL"), matCols,
               {m.seq, QString::fromLatin1(m.codigo), QString::fromUtf8(m.nome), QString::fromLatin1(m.um), QString::fromLatin1(m.ncm)});
    advanceSequence(c, QStringLiteral("KORVA_MAT.SQ_MATERIAL"), 6);
    const QStringList almCols = {QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_EMPRESA")};
    insert(c, QStringLiteral("KORVA_MAT.ALMOXARIFADO"), almCols, {1, QStringLiteral("Curral de espera"), 1});
    insert(c, QStringLiteral("KORVA_MAT.ALMOXARIFADO"), almCols, {2, QStringLiteral("Almoxarifado de embalagens"), 1});
    insert(c, QStringLiteral("KORVA_MAT.ALMOXARIFADO"), almCols, {3, QStringLiteral("Almoxarifado geral"), 2});

    const QStringList natCols = {QStringLiteral("SEQUENCIAL_NATUREZA_OPERACAO"), QStringLiteral("CODIGO_NATUREZA_OPERACAO"),
                                 QStringLiteral("NOME"), QStringLiteral("TIPO_NATUREZA"), QStringLiteral("OPERACAO")};
    insert(c, QStringLiteral("KORVA_MAT.NATUREZA_OPERACAO"), natCols, {1, QStringLiteral("1101"), QStringLiteral("Compra para industrialização"), QStringLiteral("DE"), QStringLiteral("E")});
    insert(c, QStringLiteral("KORVA_MAT.NATUREZA_OPERACAO"), natCols, {2, QStringLiteral("2101"), QStringLiteral("Compra para industrialização (interestadual)"), QStringLiteral("FE"), QStringLiteral("E")});
    insert(c, QStringLiteral("KORVA_MAT.NATUREZA_OPERACAO"), natCols, {3, QStringLiteral("1556"), QStringLiteral("Compra de material para uso ou consumo"), QStringLiteral("DE"), QStringLiteral("E")});
    insert(c, QStringLiteral("KORVA_MAT.NATUREZA_OPERACAO"), natCols, {4, QStringLiteral("1353"), QStringLiteral("Aquisição de serviço de transporte"), QStringLiteral("DE"), QStringLiteral("E")});

    const QStringList modCols = {QStringLiteral("ID_MODELO_DOCUMENTO_EFD"), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("ELETRONICO"), QStringLiteral("SERIE_PADRAO"), QStringLiteral("ESPECIE_PADRAO")};
    insert(c, QStringLiteral("KORVA_FIS.MODELO_DOCUMENTO_EFD"), modCols, {1, QStringLiteral("55"), QStringLiteral("Nota Fiscal Eletrônica"), 1, QStringLiteral("1"), QStringLiteral("NFE")});
    insert(c, QStringLiteral("KORVA_FIS.MODELO_DOCUMENTO_EFD"), modCols, {2, QStringLiteral("57"), QStringLiteral("Conhecimento de Transporte Eletrônico"), 1, QStringLiteral("1"), QStringLiteral("CTE")});
    insert(c, QStringLiteral("KORVA_FIS.MODELO_DOCUMENTO_EFD"), modCols, {3, QStringLiteral("04"), QStringLiteral("Nota Fiscal de Produtor"), 0, QStringLiteral("1"), QStringLiteral("NFP")});

    const QStringList catCols = {QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QStringLiteral("DESCRICAO"), QStringLiteral("ATIVA"),
                                 QStringLiteral("ESTOQUE"), QStringLiteral("LIVRO_FISCAL"), QStringLiteral("FRETE"),
                                 QStringLiteral("ID_MODELO_DOCUMENTO_EFD"), QStringLiteral("OBRIGATORIO_TITULO_PAGAR")};
    insert(c, QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), catCols, {1, QStringLiteral("Compra de gado para abate"), 1, 1, 1, 0, 1, 1});
    insert(c, QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), catCols, {2, QStringLiteral("Compra de embalagens e insumos"), 1, 1, 1, 0, 1, 1});
    insert(c, QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), catCols, {3, QStringLiteral("Conhecimento de frete"), 1, 0, 1, 1, 2, 1});
    insert(c, QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), catCols, {4, QStringLiteral("Material de uso e consumo"), 1, 0, 1, 0, 1, 2});

    for (int empresa : {1, 2}) {
        insert(c, QStringLiteral("KORVA_MAT.NOTA_ENTRADA_PARAMETROS"), {QStringLiteral("CODIGO_EMPRESA")}, {empresa});
        insert(c, QStringLiteral("KORVA_MAT.PARAMETRO_MATERIAIS"), {QStringLiteral("CODIGO_EMPRESA")}, {empresa});
    }
    // Freight invoices are closed with their carrier's instalments. The plant's currency is the real (index 1):
    // its titles ask for no exchange closing and no quotation of the day. The invoices print on the standard
    // single-sheet customer form.
    insert(c, QStringLiteral("KORVA.CONFIG_KORVA"),
           {QStringLiteral("ATIVA_LOG_AUDITORIA"), QStringLiteral("IMPRIME_NOTA_ENTRADA"), QStringLiteral("UTILIZA_FECHAMENTO_FIN_FRETE"), QStringLiteral("MOEDA_NACIONAL")},
           {0, QStringLiteral("ex_ImpressaoNotaEntradaSolvenda"), 1, 1});

    // A few entry invoices of the plant.
    const QDateTime now = c.serverDateTime();
    struct Invoice
    {
        int fornecedor;
        int categoria;
        int numero;
        const char *situacao;
        int dias;
        double produtos;
    };
    const Invoice invoices[] = {
        {101, 1, 4512, "F", 12, 186450.00},
        {104, 1, 88, "A", 3, 42300.00},
        {102, 2, 20931, "F", 9, 15874.40},
        {103, 2, 7720, "D", 5, 3260.00},
        {105, 4, 1554, "A", 1, 987.65},
    };
    const QStringList neCols = {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("SENHA"), QStringLiteral("CODIGO_EMPRESA"),
                                QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QStringLiteral("NOTA_ENTRADA"),
                                QStringLiteral("SERIE"), QStringLiteral("ESPECIE"), QStringLiteral("ID_MODELO_DOCUMENTO_EFD"),
                                QStringLiteral("DATA_EMISSAO"), QStringLiteral("DATA_ENTRADA"), QStringLiteral("DATA_CRIACAO"),
                                QStringLiteral("ORIGEM"), QStringLiteral("SITUACAO"), QStringLiteral("TOTAL_PRODUTOS"),
                                QStringLiteral("VALOR_TOTAL"), QStringLiteral("CODIGO_INDICE")};
    for (const Invoice &inv : invoices) {
        const qint64 seq = c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA"));
        const qint64 senha = c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_SENHA_NOTA"));
        const QDateTime emissao = QDateTime(now.date().addDays(-inv.dias), QTime(8, 30));
        insert(c, QStringLiteral("KORVA_MAT.NOTA_ENTRADA"), neCols,
               {seq, senha, 1, inv.fornecedor, inv.categoria, inv.numero, QStringLiteral("1"), QStringLiteral("NFE"), 1, emissao,
                emissao.addDays(1), emissao.addDays(1), QStringLiteral("M"), QString::fromLatin1(inv.situacao), inv.produtos, inv.produtos, 1});
    }
}

} // namespace

namespace {

const QString kCnpjEmpresaDemo = QStringLiteral("12345678000195");

QString digitos(qint64 n, int largura)
{
    return QString::number(n).rightJustified(largura, QLatin1Char('0'));
}

// The 44-digit access key of an electronic document: state, year and month of issue, issuer, model,
// series, number, kind of issue and numeric code, then the modulo-11 check digit (weights 2 to 9 from the
// right; a remainder below 2 gives 0).
QString chaveAcesso(int cUF, const QDate &emissao, const QString &emitente, const char *modelo, int serie, qint64 numero, qint64 codigo)
{
    const QString base = digitos(cUF, 2) + emissao.toString(QStringLiteral("yyMM")) + emitente.rightJustified(14, QLatin1Char('0')) +
                         QLatin1String(modelo) + digitos(serie, 3) + digitos(numero, 9) + QLatin1Char('1') + digitos(codigo, 8);
    int soma = 0;
    int peso = 2;
    for (qsizetype i = base.size() - 1; i >= 0; --i) {
        soma += base[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return base + QString::number(resto < 2 ? 0 : 11 - resto);
}

QString horaLocal(const QDateTime &t, const char *fuso)
{
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1String(fuso);
}

QStringList demoUsers(db::Connection &c)
{
    QStringList users{QStringLiteral("COMPRAS")};
    // The session's user as the database names it (the rights views compare with it), and as the connection does.
    for (const QString &own : {c.scalar(QStringLiteral("SELECT USER FROM KORVA.DUAL")).toString().trimmed().toUpper(), c.user().trimmed().toUpper()})
        if (!own.isEmpty() && !users.contains(own))
            users << own;
    return users;
}

// What a clerk's day at the plant needs beyond the registers of the base: the clerk's companies and rights,
// stock and units of the materials, the tax situations and the entry categories' mappings, title species,
// banks with their remittance settings and bar-code types, clients, the invoices' access keys, items and
// titles, and the documents the suppliers addressed to the plant (with their XML).
void installPlantDay(db::Connection &c)
{
    const QDateTime agora = c.serverDateTime();
    const QDate hoje = agora.date();

    // Entities active; suppliers of goods (not rural producers) are establishments.
    c.execute(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET ATIVA = 1, SIMPLES_NACIONAL = 0"));
    c.execute(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET NATUREZA_ESTABELECIMENTO = '2', SITUACAO = 'A'"));

    // Materials: one more (the supplier's tape, not mapped yet) and the freight service of the CT-e.
    const QStringList matCols = {QStringLiteral("SEQUENCIAL_MATERIAL"), QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("NOME"),
                                 QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("CODIGO_NCM")};
    insert(c, QStringLiteral("KORVA_MAT.MATERIAL"), matCols, {7, QStringLiteral("200003"), QStringLiteral("Fita adesiva 48 mm"), QStringLiteral("UN"), QStringLiteral("39191010")});
    insert(c, QStringLiteral("KORVA_MAT.MATERIAL"), matCols, {8, QStringLiteral("500001"), QStringLiteral("Frete sobre compras"), QStringLiteral("UN"), QString()});
    advanceSequence(c, QStringLiteral("KORVA_MAT.SQ_MATERIAL"), 8);
    struct Estoque
    {
        const char *material;
        int almoxarifado;
        double quantidade;
    };
    const Estoque estoques[] = {{"100001", 1, 48}, {"100002", 1, 22},   {"200001", 2, 3150}, {"200002", 2, 420.5}, {"200003", 2, 260},
                                {"300001", 2, 95}, {"400001", 2, 38},   {"500001", 2, 0},    {"200001", 3, 600},   {"400001", 3, 12}};
    for (const Estoque &e : estoques)
        insert(c, QStringLiteral("KORVA_MAT.ESTOQUE"),
               {QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("QUANTIDADE"), QStringLiteral("ATIVO")},
               {QString::fromLatin1(e.material), e.almoxarifado, e.quantidade, 1});
    // Each material's default warehouse, situation and own unit; a box of 12 rolls of tape and a 25 kg bale of film.
    const QStringList almoxarifadoDe = {QStringLiteral("100001:1"), QStringLiteral("100002:1"), QStringLiteral("200001:2"), QStringLiteral("200002:2"),
                                        QStringLiteral("200003:2"), QStringLiteral("300001:2"), QStringLiteral("400001:2"), QStringLiteral("500001:2")};
    for (const QString &par : almoxarifadoDe) {
        const QString material = par.section(QLatin1Char(':'), 0, 0);
        c.execute(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET SITUACAO = 'D', ATIVO = 1, APLICACAO_DIRETA = 0, CODIGO_ALMOXARIFADO = :A WHERE CODIGO_MATERIAL = :M"),
                  Params{{QStringLiteral("A"), par.section(QLatin1Char(':'), 1).toInt()}, {QStringLiteral("M"), material}});
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT) "
                                 "SELECT CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, 1, 1 FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M"),
                  Params{{QStringLiteral("M"), material}});
    }
    const QStringList convCols = {QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"), QStringLiteral("FATOR_CONVERSAO"),
                                  QStringLiteral("UNIDADE_DEFAULT")};
    insert(c, QStringLiteral("KORVA_MAT.CONVERSAO_UNIDADE"), convCols, {QStringLiteral("200003"), QStringLiteral("CX"), 12, 0});
    insert(c, QStringLiteral("KORVA_MAT.CONVERSAO_UNIDADE"), convCols, {QStringLiteral("200002"), QStringLiteral("SC"), 25, 0});
    // The packaging supplier's codes already mapped to the plant's materials (its tape is not).
    const QStringList mfCols = {QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("CODIGO_MATERIAL_FORNECEDOR")};
    insert(c, QStringLiteral("KORVA_MAT.MATERIAL_FORNECEDOR"), mfCols, {QStringLiteral("200001"), 102, QStringLiteral("CX-30")});
    insert(c, QStringLiteral("KORVA_MAT.MATERIAL_FORNECEDOR"), mfCols, {QStringLiteral("200002"), 102, QStringLiteral("FILME-TE")});

    // Tax situations, each with its book column (1 taxed, 2 exempt or not taxed, 3 other) and, for ICMS, whether
    // it carries the tax substitution, a reduced base or a deferral.
    struct SituacaoIcms
    {
        const char *cst, *descricao;
        int tipo, substituicao, reducao, diferimento;
    };
    const SituacaoIcms icms[] = {
        {"000", "Tributada integralmente", 1, 0, 0, 0},
        {"010", "Tributada e com cobrança do ICMS por substituição tributária", 1, 1, 0, 0},
        {"020", "Com redução de base de cálculo", 1, 0, 1, 0},
        {"030", "Isenta ou não tributada e com cobrança do ICMS por substituição tributária", 2, 1, 0, 0},
        {"040", "Isenta", 2, 0, 0, 0},
        {"041", "Não tributada", 2, 0, 0, 0},
        {"050", "Suspensão", 3, 0, 0, 0},
        {"051", "Diferimento", 3, 0, 0, 1},
        {"060", "ICMS cobrado anteriormente por substituição tributária", 3, 0, 0, 0},
        {"070", "Com redução de base de cálculo e cobrança do ICMS por substituição tributária", 1, 1, 1, 0},
        {"090", "Outras", 3, 0, 0, 0},
    };
    for (const SituacaoIcms &k : icms)
        insert(c, QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA"),
               {QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_TIPO_TRIBUTACAO"),
                QStringLiteral("SUBSTITUICAO_TRIBUTARIA"), QStringLiteral("CODIGO_TIPO_REDUCAO"), QStringLiteral("DIFERIMENTO")},
               {QString::fromLatin1(k.cst), QString::fromUtf8(k.descricao), k.tipo, k.substituicao, k.reducao ? QVariant(k.reducao) : QVariant(),
                k.diferimento});
    struct SituacaoEntrada
    {
        const char *cst, *descricao;
        int tipo, aliquotaZero, incideCusto;
    };
    const SituacaoEntrada ipi[] = {
        {"00", "Entrada com recuperação de crédito", 1, 0, 0}, {"01", "Entrada tributada com alíquota zero", 2, 1, 0},
        {"02", "Entrada isenta", 2, 0, 0},                     {"03", "Entrada não tributada", 2, 0, 0},
        {"04", "Entrada imune", 2, 0, 0},                      {"05", "Entrada com suspensão", 3, 0, 0},
        {"49", "Outras entradas", 3, 0, 0},
    };
    for (const SituacaoEntrada &k : ipi)
        insert(c, QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA_IPI"),
               {QStringLiteral("CODIGO_SITUACAO_IPI"), QStringLiteral("DESCRICAO"), QStringLiteral("OPERACAO"), QStringLiteral("CODIGO_TIPO_TRIBUTACAO"),
                QStringLiteral("TRIBUTADO_ALIQUOTA_ZERO")},
               {QString::fromLatin1(k.cst), QString::fromUtf8(k.descricao), QStringLiteral("E"), k.tipo, k.aliquotaZero});
    // PIS/COFINS: the situations with credit take it off the cost.
    const SituacaoEntrada pisCofins[] = {
        {"50", "Operação com direito a crédito - vinculada exclusivamente a receita tributada no mercado interno", 1, 0, 1},
        {"51", "Operação com direito a crédito - vinculada exclusivamente a receita não tributada no mercado interno", 1, 0, 1},
        {"70", "Operação de aquisição sem direito a crédito", 3, 0, 0},
        {"71", "Operação de aquisição com isenção", 2, 0, 0},
        {"72", "Operação de aquisição com suspensão", 3, 0, 0},
        {"73", "Operação de aquisição a alíquota zero", 2, 1, 0},
        {"74", "Operação de aquisição sem incidência da contribuição", 2, 0, 0},
        {"75", "Operação de aquisição por substituição tributária", 3, 0, 0},
        {"98", "Outras operações de entrada", 3, 0, 0},
    };
    for (const SituacaoEntrada &k : pisCofins)
        insert(c, QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"),
               {QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"), QStringLiteral("DESCRICAO"), QStringLiteral("OPERACAO"), QStringLiteral("CODIGO_TIPO_TRIBUTACAO"),
                QStringLiteral("TRIBUTADO_ALIQUOTA_ZERO"), QStringLiteral("INCIDE_CUSTO_MEDIO")},
               {QString::fromLatin1(k.cst), QString::fromUtf8(k.descricao), QStringLiteral("E"), k.tipo, k.aliquotaZero, k.incideCusto});

    // The PIS/COFINS credit of each entry CFOP: its base (the bookkeeping's table of credit bases: 02 goods
    // used as inputs, 03 services used as inputs, 13 other operations with credit) and its kind (101: tied to
    // revenue taxed in the domestic market at the basic rate).
    for (const auto &[codigo, descricao] : {std::pair{2, "Aquisição de bens utilizados como insumo"}, {3, "Aquisição de serviços utilizados como insumo"},
                                            {13, "Outras operações com direito a crédito"}})
        insert(c, QStringLiteral("KORVA_FIS.BASE_CREDITO_PIS_COFINS"), {QStringLiteral("CODIGO_CREDITO"), QStringLiteral("DESCRICAO")},
               {codigo, QString::fromUtf8(descricao)});
    insert(c, QStringLiteral("KORVA_FIS.TIPO_CREDITO_PIS_COFINS"), {QStringLiteral("CODIGO_CREDITO"), QStringLiteral("DESCRICAO")},
           {101, QString::fromUtf8("Crédito vinculado exclusivamente a receita tributada no mercado interno - alíquota básica")});
    for (const auto &[cfop, base] : {std::pair{1101, 2}, {2101, 2}, {1556, 13}, {1353, 3}}) {
        insert(c, QStringLiteral("KORVA_FIS.BASE_CREDITO_CFOP"), {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("CODIGO_BASE_CREDITO")}, {cfop, base});
        insert(c, QStringLiteral("KORVA_FIS.TIPO_CREDITO_CFOP"), {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("CODIGO_TIPO_CREDITO")}, {cfop, 101});
    }

    // What each entry category turns a supplier's CFOP and tax situations into.
    struct Depara
    {
        int categoria;
        const char *cfopDe, *cfopPara, *icmsDe, *icmsPara;
    };
    const Depara deparas[] = {{1, "5101", "1101", "000", "000"}, {2, "6101", "2101", "000", "000"}, {2, "5101", "1101", "000", "000"},
                              {3, "6352", "1352", "00", "000"},  {3, "5352", "1352", "00", "000"},  {4, "5102", "1556", "000", "000"}};
    for (const Depara &d : deparas) {
        insert(c, QStringLiteral("KORVA_MAT.DEPARA_NATUREZA_OPERACAO"),
               {QStringLiteral("ID_DEPARA_NATUREZA_OPERACAO"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QStringLiteral("CODIGO_NATUREZA_OPERACAO_DE"),
                QStringLiteral("CODIGO_NATUREZA_OPERACAO_PARA")},
               {c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_DEPARA_NATUREZA_OPERACAO")), d.categoria, QString::fromLatin1(d.cfopDe),
                QString::fromLatin1(d.cfopPara)});
    }
    for (int categoria : {1, 2, 3, 4}) {
        const QString icmsDe = categoria == 3 ? QStringLiteral("00") : QStringLiteral("000");
        insert(c, QStringLiteral("KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA"),
               {QStringLiteral("ID_DEPARA_ST"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QStringLiteral("CODIGO_ST_DE"), QStringLiteral("CODIGO_ST_PARA")},
               {c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_DEPARA_SITUACAO_TRIBUTARIA")), categoria, icmsDe, QStringLiteral("000")});
        // Items without IPI ("000") enter as not taxed (03); PIS/COFINS not taxed (07) as without credit (70).
        insert(c, QStringLiteral("KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI"),
               {QStringLiteral("ID_DEPARA_ST_IPI"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QStringLiteral("CODIGO_SITUACAO_IPI_DE"),
                QStringLiteral("CODIGO_SITUACAO_IPI_PARA")},
               {c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_DEPARA_ST_IPI")), categoria, QStringLiteral("000"), QStringLiteral("03")});
        insert(c, QStringLiteral("KORVA_MAT.DEPARA_ST_PIS_COFINS"),
               {QStringLiteral("ID_DEPARA_ST_PIS_COFINS"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QStringLiteral("CODIGO_ST_PIS_COFINS_DE"),
                QStringLiteral("CODIGO_ST_PIS_COFINS_PARA")},
               {c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_DEPARA_ST_PIS_COFINS")), categoria, QStringLiteral("07"), QStringLiteral("70")});
    }
    // The freight category maps the CT-e's service to its material.
    insert(c, QStringLiteral("KORVA_MAT.PARAMETRO_IMPORT_XML_CTE"),
           {QStringLiteral("ID_PARAMETRO_IMPORT_XML_CTE"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QStringLiteral("MATERIAL_DESCRICAO_DE"),
            QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("UNIDADE_MEDIDA"), QStringLiteral("CST_ICMS"), QStringLiteral("ALIQUOTA_ICMS"),
            QStringLiteral("CST_IPI"), QStringLiteral("ALIQUOTA_IPI"), QStringLiteral("CST_PIS_COFINS"), QStringLiteral("ALIQUOTA_PIS"),
            QStringLiteral("ALIQUOTA_COFINS")},
           {1, 3, QStringLiteral("FRETE"), QStringLiteral("500001"), QStringLiteral("UN"), QStringLiteral("000"), 7, QStringLiteral("03"), 0,
            QStringLiteral("70"), 0, 0});

    // Title species; every category's titles are trade bills.
    const QStringList espCols = {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("DESCRICAO")};
    for (const auto &[id, codigo, desc] : {std::tuple{1, "DUP", "Duplicata"}, {2, "BOL", "Boleto bancário"}, {3, "NF", "Nota fiscal"},
                                           {4, "RPA", "Recibo de pagamento a autônomo"}})
        insert(c, QStringLiteral("KORVA_FIN.ESPECIE_TITULO"), espCols, {id, QString::fromLatin1(codigo), QString::fromUtf8(desc)});
    c.execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET SEQUENCIAL_ESPECIE_TITULO = 1"));
    // The species the import gives the titles it makes (without one they fall out of every title list).
    c.execute(QStringLiteral("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET SEQUENCIAL_ESPECIE_DEFAULT = 1"));

    // Banks: the four the plant pays through, with electronic payment remittance (CNAB 240), their payment modalities, and the bar-code
    // types with the field map of the standard boleto code (bank 1-3, currency 4, check digit 5, due factor
    // 6-9, value 10-19, free field 20-44).
    const QStringList bancoCols = {QStringLiteral("CODIGO_BANCO"), QStringLiteral("NOME"), QStringLiteral("LEIAUTE_PAGFOR"),
                                   QStringLiteral("REMESSA_PAGAMENTO_ELETRONICO")};
    for (const auto &[codigo, nome, leiaute] : {std::tuple{1, "Banco do Brasil", "CNAB 240"}, {33, "Santander", "CNAB 240"}, {104, "Caixa Econômica Federal", ""},
                                                {237, "Bradesco", "CNAB 240"}, {341, "Itaú Unibanco", "CNAB 240"}, {756, "Sicoob", ""}})
        insert(c, QStringLiteral("KORVA_FIN.BANCO"), bancoCols,
               {codigo, QString::fromUtf8(nome), *leiaute ? QVariant(QString::fromLatin1(leiaute)) : QVariant(QMetaType(QMetaType::QString)),
                *leiaute ? 1 : 0});
    const QStringList modCols = {QStringLiteral("CODIGO_BANCO"), QStringLiteral("MODALIDADE_PAGAMENTO"), QStringLiteral("DESCRICAO_MODALIDADE"),
                                 QStringLiteral("TIPO")};
    for (int banco : {1, 33, 237, 341})
        for (const auto &[mod, desc, tipo] : {std::tuple{"01", "Crédito em Conta Corrente", "CC"}, {"03", "DOC/TED", "CC"},
                                              {"11", "Pagamento de Contas e Tributos com Código de Barras", "TRI"}, {"30", "Liquidação de Títulos do Próprio Banco", "TT"},
                                              {"31", "Pagamento de Títulos de Outros Bancos", "TT"}, {"41", "TED - Outra Titularidade", "CC"},
                                              {"45", "Transferências via PIX", "CC"}})
            insert(c, QStringLiteral("KORVA_FIN.MODALIDADE_PAGTO_BANCO"), modCols,
                   {banco, QString::fromLatin1(mod), QString::fromUtf8(desc), QString::fromLatin1(tipo)});
    struct Campo
    {
        const char *descricao, *nome;
        int posicao, tamanho;
    };
    const Campo campos[] = {{"Banco", "CODIGO_BANCO", 1, 3},          {"Moeda", "MOEDA", 4, 1},
                            {"Dígito verificador", "DIGITO_CODIGO_BARRA", 5, 1}, {"Fator de vencimento", "FATOR_VENCIMENTO", 6, 4},
                            {"Valor do documento", "VALOR_DOCUMENTO", 10, 10},   {"Campo livre", "CAMPO_LIVRE", 20, 25}};
    // The same fields in the 47 digits of the digitable line; the free field goes there in three pieces, each
    // followed by its own check digit (positions 5-9, 11-20 and 22-31), which the map gathers in their order.
    const Campo camposLinha[] = {{"Banco", "CODIGO_BANCO", 1, 3},           {"Moeda", "MOEDA", 4, 1},
                                 {"Dígito verificador", "DIGITO_CODIGO_BARRA", 33, 1}, {"Fator de vencimento", "FATOR_VENCIMENTO", 34, 4},
                                 {"Valor do documento", "VALOR_DOCUMENTO", 38, 10},   {"Campo livre", "CAMPO_LIVRE", 5, 5},
                                 {"Campo livre", "CAMPO_LIVRE", 11, 10},              {"Campo livre", "CAMPO_LIVRE", 22, 10}};
    for (const auto &[banco, nome] : {std::pair{1, "Boleto Banco do Brasil"}, {33, "Boleto Santander"}, {237, "Boleto Bradesco"},
                                      {341, "Boleto Itaú"}, {756, "Boleto Sicoob"}}) {
        const qint64 tipo = c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_TIPO_CODBAR"));
        insert(c, QStringLiteral("KORVA_FIN.TIPO_CODBAR"),
               {QStringLiteral("ID_TIPO_CODBAR"), QStringLiteral("CODIGO_BANCO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_BARRA_PADRAO")},
               {tipo, banco, QString::fromUtf8(nome), 1});
        int ordem = 1;
        for (const auto &[leiaute, mapa] : {std::pair{0, std::span<const Campo>(campos)}, {1, std::span<const Campo>(camposLinha)}})
            for (const Campo &f : mapa)
                insert(c, QStringLiteral("KORVA_FIN.CONFIG_BOLETO"),
                       {QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"), QStringLiteral("ID_TIPO_CODBAR"), QStringLiteral("CODIGO_BANCO"), QStringLiteral("ORDEM"),
                        QStringLiteral("DESCRICAO"), QStringLiteral("NOME_CAMPO"), QStringLiteral("POSICAO"), QStringLiteral("TAMANHO"), QStringLiteral("TIPO")},
                       {c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_CONFIG_BOLETO")), tipo, banco, ordem++, QString::fromUtf8(f.descricao),
                        QString::fromLatin1(f.nome), f.posicao, f.tamanho, leiaute});
    }
    // The suppliers' own bank accounts (Bradesco's check digits: agency 1234-3, account 98765-4).
    c.execute(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CODIGO_BANCO = 237, CODIGO_AGENCIA = 1234, DIGITO_AGENCIA = '3', "
                             "CONTA_CORRENTE_FORNECEDOR = 98765, DIGITO_CONTA_CORRENTE = '4', TIPO_CONTA = 'CC' WHERE CODIGO_FORNECEDOR IN (101, 102)"));

    // Clients of the plant (meat buyers), in the sales and the finance registers.
    struct Cliente
    {
        int codigo;
        const char *nome;
        QString cnpj;
        const char *uf;
    };
    const Cliente clientes[] = {{301, "Supermercados Ipê Roxo Ltda", cnpjWithDigits(QStringLiteral("066778890001")), "MS"},
                                {302, "Casa de Carnes Boi de Ouro Ltda", cnpjWithDigits(QStringLiteral("033445560001")), "SP"},
                                {303, "Distribuidora de Alimentos Cerrado S.A.", cnpjWithDigits(QStringLiteral("088990010001")), "GO"}};
    qint64 entidade = c.scalar(QStringLiteral("SELECT MAX(ID_ENTIDADE) FROM KORVA_VEN.ENTIDADE")).toLongLong();
    for (const Cliente &k : clientes) {
        const qint64 id = ++entidade;
        insert(c, QStringLiteral("KORVA_VEN.ENTIDADE"),
               {QStringLiteral("ID_ENTIDADE"), QStringLiteral("CODIGO_ENTIDADE"), QStringLiteral("NOME"), QStringLiteral("CPF_CNPJ"), QStringLiteral("TIPO_ENTIDADE"),
                QStringLiteral("UF"), QStringLiteral("ATIVA"), QStringLiteral("SIMPLES_NACIONAL")},
               {id, k.codigo, QString::fromUtf8(k.nome), k.cnpj, QStringLiteral("C"), QString::fromLatin1(k.uf), 1, 0});
        insert(c, QStringLiteral("KORVA_FIN.CLIENTE"),
               {QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CGC"), QStringLiteral("UF"), QStringLiteral("ID_ENTIDADE"),
                QStringLiteral("TIPO_PESSOA")},
               {k.codigo, QString::fromUtf8(k.nome), k.cnpj, QString::fromLatin1(k.uf), id, QStringLiteral("J")});
    }
    advanceSequence(c, QStringLiteral("KORVA_VEN.SQ_ENTIDADE"), entidade);

    // The invoices of the base: the NF-e with their access keys, the rural producer's on the producer's own
    // model (04), one item each summing to the products, and the closed ones' titles (due in 28 days).
    struct Conteudo
    {
        int numero;
        const char *material;
        double quantidade, unitario;
        const char *cfop, *cst;
    };
    const Conteudo conteudos[] = {{4512, "100001", 60, 3107.50, "1101", "051"},  {88, "100002", 15, 2820.00, "1101", "040"},
                                  {20931, "200001", 2000, 5.50, "2101", "000"},   {20931, "200002", 270.8, 18.00, "2101", "000"},
                                  {7720, "300001", 163, 20.00, "2101", "000"},   {1554, "400001", 5, 197.53, "1556", "000"}};
    const db::ResultSet notas = c.query(QStringLiteral(
        "SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.CODIGO_FORNECEDOR, N.DATA_EMISSAO, N.SITUACAO, N.VALOR_TOTAL, F.CGC, E.CODIGO_ORGAO_SEFAZ "
        "FROM KORVA_MAT.NOTA_ENTRADA N JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
        "LEFT JOIN KORVA_MAT.ESTADO E ON E.UF = F.UF WHERE N.CODIGO_EMPRESA = 1 ORDER BY N.SEQUENCIAL_NOTA_ENTRADA"));
    for (int i = 0; i < notas.rowCount(); ++i) {
        const qint64 seq = notas.value(i, 0).toLongLong();
        const int numero = notas.value(i, 1).toInt();
        const int fornecedor = notas.value(i, 2).toInt();
        const QDateTime emissao = notas.value(i, 3).toDateTime();
        if (fornecedor == 104) {
            c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_MODELO_DOCUMENTO_EFD = 3, ESPECIE = 'NFP' WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                      Params{{QStringLiteral("S"), seq}});
        } else {
            const QString chave = chaveAcesso(notas.value(i, 7).toInt(), emissao.date(), notas.value(i, 6).toString(), "55", 1, numero, 10000000 + numero);
            c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = :K WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                      Params{{QStringLiteral("K"), chave}, {QStringLiteral("S"), seq}});
        }
        for (const Conteudo &k : conteudos) {
            if (k.numero != numero)
                continue;
            const db::ResultSet m = c.query(QStringLiteral("SELECT SEQUENCIAL_MATERIAL, CODIGO_UNIDADE_MEDIDA, CODIGO_ALMOXARIFADO FROM KORVA_MAT.MATERIAL "
                                                           "WHERE CODIGO_MATERIAL = :M"),
                                            Params{{QStringLiteral("M"), QString::fromLatin1(k.material)}});
            const double total = qRound64(k.quantidade * k.unitario * 100) / 100.0;
            insert(c, QStringLiteral("KORVA_MAT.ITEM_ENTRADA"),
                   {QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("SEQUENCIAL_MATERIAL"),
                    QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("UNIDADE_ENTRADA"),
                    QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE_UND"), QStringLiteral("QUANTIDADE_CONVERSAO"),
                    QStringLiteral("VALOR_UNITARIO"), QStringLiteral("VALOR_UNITARIO_ITEM"), QStringLiteral("VALOR_DESCONTO_ITEM"),
                    QStringLiteral("VALOR_MERCADORIA"), QStringLiteral("VALOR_TOTAL"), QStringLiteral("CODIGO_NATUREZA_OPERACAO"),
                    QStringLiteral("SITUACAO_TRIBUTARIA_ICMS"), QStringLiteral("SITUACAO_TRIBUTARIA_IPI"), QStringLiteral("SITUACAO_TRIBUTARIA_PIS"),
                    QStringLiteral("SITUACAO_TRIBUTARIA_COFINS")},
                   {c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA")), seq, m.value(0, 0), QString::fromLatin1(k.material), m.value(0, 2),
                    m.value(0, 1), m.value(0, 1), k.quantidade, k.quantidade, k.quantidade, k.unitario, k.unitario, 0, total, total, QString::fromLatin1(k.cfop),
                    QString::fromLatin1(k.cst), QStringLiteral("03"), QStringLiteral("70"), QStringLiteral("70")});
        }
        // The divergent invoice (salt) has a title of 3000.00 against its 3260.00 (see below).
        const QString situacao = notas.value(i, 4).toString();
        if (situacao == QLatin1String("F") || situacao == QLatin1String("D")) {
            const QVariant valor = situacao == QLatin1String("D") ? QVariant(3000.0) : notas.value(i, 5);
            const QDateTime vencimento(emissao.date().addDays(28), QTime(0, 0));
            insert(c, QStringLiteral("KORVA_FIN.TITULO_PAGAR"),
                   {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("CODIGO_FORNECEDOR"),
                    QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("NUMERO_TITULO"), QStringLiteral("DATA_EMISSAO"), QStringLiteral("DATA_VENCIMENTO"),
                    QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), QStringLiteral("VALOR_TITULO"), QStringLiteral("VALOR"), QStringLiteral("SITUACAO"),
                    QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), QStringLiteral("CODIGO_INDICE"), QStringLiteral("ORIGEM"), QStringLiteral("DATA_CRIACAO"),
                    QStringLiteral("CODIGO_EMPRESA_LOCAL"), QStringLiteral("NUMERO_TITULO_BANCO"), QStringLiteral("USUARIO_CRIACAO")},
                   {c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_TITULO_PAGAR")), 1, fornecedor, seq, QStringLiteral("%1-1").arg(numero), emissao,
                    vencimento, vencimento, valor, valor, QStringLiteral("A"), 1, 1, QStringLiteral("M"), emissao, 1,
                    QStringLiteral("."), QStringLiteral("COMPRAS")});
        }
    }

    // The divergent invoice (salt): its title of 3000.00 against the invoice's 3260.00 gives the warning the
    // validation writes awaiting the supervisor, who alone may discharge divergences; the closing asks for his
    // login ("SUPERVISOR", password "demo-supervisor", a demonstration one, named in the README).
    const qint64 divergente = c.scalar(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 1 AND SITUACAO = 'D'"))
                                  .toLongLong();
    if (divergente) {
        const QDateTime emissao = c.scalar(QStringLiteral("SELECT DATA_EMISSAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                                           Params{{QStringLiteral("S"), divergente}})
                                      .toDateTime();
        insert(c, QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA"),
               {QStringLiteral("ID_NOTA_ENTRADA_DIVERGENCIA"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("DESCRICAO"), QStringLiteral("VALOR_A"),
                QStringLiteral("VALOR_B"), QStringLiteral("TIPO"), QStringLiteral("SITUACAO")},
               {c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA_DIVERGENCIA")), divergente,
                QString::fromUtf8("Valor dos títulos a pagar diferente do valor total da nota."), QStringLiteral("3.000,00"), QStringLiteral("3.260,00"),
                QStringLiteral("A"), QStringLiteral("P")});
        insert(c, QStringLiteral("KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW"),
               {QStringLiteral("ID_APROVACAO_DIVERG_WORKFLOW"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("DATA"), QStringLiteral("USUARIO"),
                QStringLiteral("SITUACAO"), QStringLiteral("JUSTIFICATIVA")},
               {c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_APROVACAO_DIVERG_WORKFLOW")), divergente, emissao.addDays(1), QStringLiteral("COMPRAS"),
                QStringLiteral("P"), QString::fromUtf8("Desconto de 260,00 negociado com o fornecedor na entrega do sal.")});
    }
    c.execute(QStringLiteral("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET PERMITE_BAIXAR_DIVERGENCIA_NE = 1"));
    for (int empresa : {1, 2}) {
        insert(c, QStringLiteral("KORVA_MAT.PARAMETRO_MATERIAIS_USUARIO_CP"), {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("USUARIO")},
               {empresa, QStringLiteral("SUPERVISOR")});
        // The companies' output-invoice numbering, which the customer form numbers an own-issue invoice from.
        insert(c, QStringLiteral("KORVA_MAT.NOTA_SAIDA_SEQUENCIA"), {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("SERIE"), QStringLiteral("SEQUENCIA_NOTA")},
               {empresa, QStringLiteral("1"), 5000 * empresa});
    }
    // A login role needs a server user that may create roles; without that right the supervisor is left out.
    if (c.backend() != db::Backend::PostgreSQL ||
        c.scalar(QStringLiteral("SELECT CASE WHEN rolsuper OR rolcreaterole THEN 1 ELSE 0 END FROM pg_roles WHERE rolname = current_user")).toInt() == 1)
        createDatabaseUser(c, QStringLiteral("SUPERVISOR"), QStringLiteral("demo-supervisor"), true);

    // The documents the suppliers addressed to the plant: the packaging supplier's NF-e (two of its three
    // products mapped already) and the carrier's CT-e of the same load, both authorised, their XML downloaded,
    // awareness of the NF-e already manifested.
    // Issued today, a little before the demo was made (the "Importação XML" tab opens on today's documents).
    const QDateTime inicioDoDia(hoje, QTime(0, 0));
    const QDateTime emissaoNFe = std::max(inicioDoDia, agora.addSecs(-2 * 3600));
    const QString emitenteNFe = cnpjWithDigits(QStringLiteral("078912340001"));
    const QString chaveNFe = chaveAcesso(35, emissaoNFe.date(), emitenteNFe, "55", 1, 31874, 31874);
    const QByteArray xmlNFe = fillDemoTemplate(":/standins/demo/nfe_recebida.xml",
                                     {{QStringLiteral("CHAVE"), chaveNFe},
                                      {QStringLiteral("CNF"), digitos(31874, 8)},
                                      {QStringLiteral("NNF"), QStringLiteral("31874")},
                                      {QStringLiteral("DHEMI"), horaLocal(emissaoNFe, "-03:00")},
                                      {QStringLiteral("CDV"), chaveNFe.right(1)},
                                      {QStringLiteral("CNPJ_EMIT"), emitenteNFe},
                                      {QStringLiteral("CNPJ_DEST"), kCnpjEmpresaDemo},
                                      {QStringLiteral("VENC1"), emissaoNFe.date().addDays(30).toString(Qt::ISODate)},
                                      {QStringLiteral("VENC2"), emissaoNFe.date().addDays(60).toString(Qt::ISODate)},
                                      {QStringLiteral("DHRECBTO"), horaLocal(emissaoNFe.addSecs(72), "-03:00")},
                                      {QStringLiteral("NPROT"), QStringLiteral("135") + emissaoNFe.date().toString(QStringLiteral("yy")) + digitos(31874, 10)}});
    const QDateTime emissaoCTe = std::max(inicioDoDia, agora.addSecs(-3600));
    const QString emitenteCTe = cnpjWithDigits(QStringLiteral("055443320001"));
    const QString chaveCTe = chaveAcesso(50, emissaoCTe.date(), emitenteCTe, "57", 1, 4410, 4410);
    const QByteArray xmlCTe = fillDemoTemplate(":/standins/demo/cte_recebido.xml",
                                     {{QStringLiteral("CHAVE"), chaveCTe},
                                      {QStringLiteral("CCT"), digitos(4410, 8)},
                                      {QStringLiteral("NCT"), QStringLiteral("4410")},
                                      {QStringLiteral("DHEMI"), horaLocal(emissaoCTe, "-04:00")},
                                      {QStringLiteral("CDV"), chaveCTe.right(1)},
                                      {QStringLiteral("CNPJ_EMIT"), emitenteCTe},
                                      {QStringLiteral("CNPJ_REM"), emitenteNFe},
                                      {QStringLiteral("CNPJ_DEST"), kCnpjEmpresaDemo},
                                      {QStringLiteral("CHAVE_NFE"), chaveNFe},
                                      {QStringLiteral("DHRECBTO"), horaLocal(emissaoCTe.addSecs(60), "-04:00")},
                                      {QStringLiteral("NPROT"), QStringLiteral("150") + emissaoCTe.date().toString(QStringLiteral("yy")) + digitos(4410, 10)}});
    struct Destinado
    {
        int id;
        QString chave, especie, cnpj, nome;
        int numero;
        double valor;
        QDateTime emissao;
        QByteArray xml;
        int nsu;
    };
    const Destinado destinados[] = {
        {1, chaveNFe, QStringLiteral("NFE"), emitenteNFe, QStringLiteral("EMBALAGENS PANTANAL LTDA"), 31874, 2320.00, emissaoNFe, xmlNFe, 101},
        {2, chaveCTe, QStringLiteral("CTE"), emitenteCTe, QStringLiteral("TRANSPORTES ROTA DO GADO LTDA"), 4410, 380.00, emissaoCTe, xmlCTe, 102},
    };
    for (const Destinado &d : destinados) {
        insert(c, QStringLiteral("KORVA_FIS.MDE_CONSULTARETORNO"),
               {QStringLiteral("ID_MDECONSULTARETORNO"), QStringLiteral("CHAVE"), QStringLiteral("SITUACAO_NFE"), QStringLiteral("TIPO_CONSULTA"),
                QStringLiteral("ARQUIVO_XML_INVALIDO"), QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("SERIE"), QStringLiteral("NNF"),
                QStringLiteral("CNPJ_EMITENTE"), QStringLiteral("NOME_EMITENTE"), QStringLiteral("VALOR_TOTAL"), QStringLiteral("DHEMI"), QStringLiteral("XML_DOWNLOAD"),
                QStringLiteral("CIENCIAOPERACAO_CONFIRMADA"), QStringLiteral("IGNORAR_IMPORTACAO"), QStringLiteral("NSU")},
               {d.id, d.chave, QStringLiteral("AUTORIZADA"), d.especie, QStringLiteral("N"), 1, QStringLiteral("1"), d.numero, d.cnpj, d.nome, d.valor, d.emissao,
                QStringLiteral("S"), QStringLiteral("S"), 0, d.nsu});
        insert(c, QStringLiteral("KORVA_FIS.MDE_XMLNFE"),
               {QStringLiteral("ID_MDE_XMLNFE"), QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("CHAVE_ACESSO"), QStringLiteral("TIPO_DOCUMENTO"),
                QStringLiteral("ARQUIVO_XML")},
               {c.nextSequenceValue(QStringLiteral("KORVA_FIS.SQ_MDE_XMLNFE")), 1, d.chave, d.especie.left(3), QString::fromUtf8(d.xml)});
    }
    insert(c, QStringLiteral("KORVA_NFE.HISTORICO_MANIFESTO"),
           {QStringLiteral("ID_HISTORICO_MANIFESTO"), QStringLiteral("CHAVE_ACESSO"), QStringLiteral("DATA_EVENTO"), QStringLiteral("EVENTO"),
            QStringLiteral("USUARIO")},
           {c.nextSequenceValue(QStringLiteral("KORVA_NFE.SQ_HISTORICO_MANIFESTO")), chaveNFe, emissaoNFe.addSecs(3 * 3600), QStringLiteral("2"),
            QStringLiteral("COMPRAS")});

    // The company's electronic-document parameters: homologation, the document manager in the demo's group.
    // The certificate and the services' addresses are the launcher's (its loopback stand-ins).
    for (int empresa : {1, 2})
        insert(c, QStringLiteral("KORVA_NFE.PARAMETROS"),
               {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("TIPO_CERTIFICADO"), QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE"), QStringLiteral("XML_HOST"),
                QStringLiteral("XML_PORTA"), QStringLiteral("XML_GRUPO"), QStringLiteral("EDOC_DELIMITADOR")},
               {empresa, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("127.0.0.1"), 18080, QStringLiteral("DEMO"), QStringLiteral("|")});

    grantDemoRights(c, QStringList());
}

} // namespace

void grantDemoRights(db::Connection &c, const QStringList &users)
{
    QStringList all = demoUsers(c);
    for (const QString &u : users)
        if (!all.contains(u.trimmed().toUpper()))
            all << u.trimmed().toUpper();
    const db::ResultSet empresas = c.query(QStringLiteral("SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA"));
    const db::ResultSet especies = c.query(QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO FROM KORVA_FIN.ESPECIE_TITULO"));
    const db::ResultSet categorias = c.query(QStringLiteral("SELECT SEQUENCIAL_CATEGORIA_ENTRADA FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA"));
    for (const QString &u : all) {
        const Params pu{{QStringLiteral("U"), u}};
        const auto grant = [&](const QString &table, const QString &column, const db::ResultSet &keys) {
            for (int i = 0; i < keys.rowCount(); ++i) {
                Params p = pu;
                p.set(QStringLiteral("K"), keys.value(i, 0));
                if (c.query(QStringLiteral("SELECT 1 FROM %1 WHERE USUARIO = :U AND %2 = :K").arg(table, column), p).isEmpty())
                    c.execute(QStringLiteral("INSERT INTO %1 (USUARIO, %2) VALUES (:U, :K)").arg(table, column), p);
            }
        };
        grant(QStringLiteral("KORVA.PERMISSAO_EMPRESA_USUARIO"), QStringLiteral("CODIGO_EMPRESA"), empresas);
        grant(QStringLiteral("KORVA_FIN.ESPECIE_TITULO_USUARIO"), QStringLiteral("ID_ESPECIE_TITULO"), especies);
        grant(QStringLiteral("KORVA_MAT.CATEGORIA_ENTRADA_USUARIO"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), categorias);
        // The clerk as an employee who sees every payable title, not only the ones of their own making, and
        // keeps their financial distribution.
        if (c.query(QStringLiteral("SELECT 1 FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :U"), pu).isEmpty()) {
            const qint64 codigo = c.scalar(QStringLiteral("SELECT COALESCE(MAX(CODIGO_FUNCIONARIO), 900) + 1 FROM KORVA_RH.FUNCIONARIO")).toLongLong();
            c.execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR, ALTERAR_DISTRIBUICAO, "
                                     "PERMITE_EXCLUIR_DISTRIB_FIN) VALUES (:C, :N, :U, 1, 1, 1)"),
                      Params{{QStringLiteral("C"), codigo}, {QStringLiteral("N"), QStringLiteral("Auxiliar de compras (%1)").arg(u)}, {QStringLiteral("U"), u}});
        }
    }
}

bool isDemoDatabase(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1 AND CGC = :C"),
                    Params{{QStringLiteral("C"), kCnpjEmpresaDemo}})
               .toInt() == 1;
}

QString demoCompanyCnpj()
{
    return kCnpjEmpresaDemo;
}

std::vector<DemoDocument> demoAddressedDocuments(db::Connection &c)
{
    const db::ResultSet r = c.query(QStringLiteral(
        "SELECT M.CHAVE, M.TIPO_CONSULTA, M.NOME_EMITENTE, M.VALOR_TOTAL, X.ARQUIVO_XML FROM KORVA_FIS.MDE_CONSULTARETORNO M "
        "JOIN KORVA_FIS.MDE_XMLNFE X ON X.CHAVE_ACESSO = M.CHAVE WHERE M.CODIGO_EMPRESA = 1 ORDER BY M.ID_MDECONSULTARETORNO"));
    std::vector<DemoDocument> out;
    for (int i = 0; i < r.rowCount(); ++i)
        out.push_back({r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(),
                       QString::number(r.value(i, 3).toDouble(), 'f', 2), r.value(i, 4).toString().toUtf8()});
    return out;
}

void installDemoData(db::Connection &c)
{
    if (c.query(QStringLiteral("SELECT 1 FROM KORVA_FIS.EMPRESA")).isEmpty()) {
        db::Transaction tx(c);
        installPlantBase(c);
        tx.commit();
    }
    // A demo database of an earlier build gets the day's registers once.
    if (isDemoDatabase(c) && c.query(QStringLiteral("SELECT 1 FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE CODIGO_EMPRESA = 1")).isEmpty()) {
        db::Transaction tx(c);
        installPlantDay(c);
        installDemoEdoc(c);
        tx.commit();
    }
}

QByteArray fillDemoTemplate(const char *recurso, const QHash<QString, QString> &campos)
{
    QFile f(QString::fromLatin1(recurso));
    if (!f.open(QIODevice::ReadOnly))
        throw db::DatabaseError(QStringLiteral("Modelo de documento de demonstração ausente: %1").arg(QString::fromLatin1(recurso)));
    QString texto = QString::fromUtf8(f.readAll());
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        texto.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return texto.trimmed().toUtf8();
}

} // namespace korva::standins
