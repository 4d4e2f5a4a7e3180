#include "standins/DemoData.h"

#include "platform/db/Connection.h"
#include "platform/db/PasswordHash.h"
#include "standins/Documents.h"
#include "platform/db/Dialect.h"

#include <QRegularExpression>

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

} // namespace

void installDemoData(db::Connection &c)
{
    if (!c.query(QStringLiteral("SELECT 1 FROM KORVA_FIS.EMPRESA")).isEmpty())
        return;
    db::Transaction tx(c);

    for (const Uf &u : kUfs)
        insert(c, QStringLiteral("KORVA_MAT.ESTADO"), {QStringLiteral("UF"), QStringLiteral("NOME"), QStringLiteral("CODIGO_ORGAO_SEFAZ"),
                                                      QStringLiteral("FUSO_HORARIO"), QStringLiteral("CODIGO_REGIAO_UF")},
               {QString::fromLatin1(u.uf), QString::fromUtf8(u.nome), u.ibge, QString::fromLatin1(u.fuso), u.regiao});

    const QStringList cidadeCols = {QStringLiteral("ID_CIDADE"), QStringLiteral("DESCRICAO"), QStringLiteral("UF"), QStringLiteral("CODIGO_IBGE")};
    insert(c, QStringLiteral("KORVA_MAT.CIDADE"), cidadeCols, {1, QStringLiteral("Campo Grande"), QStringLiteral("MS"), 5002704});
    insert(c, QStringLiteral("KORVA_MAT.CIDADE"), cidadeCols, {2, QStringLiteral("Goiânia"), QStringLiteral("GO"), 5208707});
    insert(c, QStringLiteral("KORVA_MAT.CIDADE"), cidadeCols, {3, QStringLiteral("Cuiabá"), QStringLiteral("MT"), 5103403});
    insert(c, QStringLiteral("KORVA_MAT.CIDADE"), cidadeCols, {4, QStringLiteral("São Paulo"), QStringLiteral("SP"), 3550308});
    insert(c, QStringLiteral("KORVA_MAT.CIDADE"), cidadeCols, {5, QStringLiteral("Presidente Prudente"), QStringLiteral("SP"), 3541406});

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
    insert(c, QStringLiteral("KORVA_MAT.TRANSPORTADORA"),
           {QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CGC"), QStringLiteral("PLACA_VEICULO"),
            QStringLiteral("UF_PLACA"), QStringLiteral("ID_ENTIDADE")},
           {201, QStringLiteral("Transportes Rota do Gado Ltda"), cnpjWithDigits(QStringLiteral("055443320001")), QStringLiteral("QAB1C23"),
            QStringLiteral("MS"), idEntidade});
    // The sales-side register of the same carrier, which the print options read its name from.
    insert(c, QStringLiteral("KORVA_VEN.TRANSPORTADORA"),
           {QStringLiteral("ID_TRANSPORTADORA"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), QStringLiteral("ID_ENTIDADE"), QStringLiteral("RAZAO_SOCIAL")},
           {1, 201, idEntidade, QStringLiteral("Transportes Rota do Gado Ltda")});
    c.createSequence(QStringLiteral("KORVA_VEN.SQ_ENTIDADE"), idEntidade + 1);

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
    c.createSequence(QStringLiteral("KORVA_MAT.SQ_MATERIAL"), 7);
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
    insert(c, QStringLiteral("KORVA_MAT.MODELO_DOCUMENTO_EFD"), modCols, {1, QStringLiteral("55"), QStringLiteral("Nota Fiscal Eletrônica"), 1, QStringLiteral("1"), QStringLiteral("NFE")});
    insert(c, QStringLiteral("KORVA_MAT.MODELO_DOCUMENTO_EFD"), modCols, {2, QStringLiteral("57"), QStringLiteral("Conhecimento de Transporte Eletrônico"), 1, QStringLiteral("1"), QStringLiteral("CTE")});
    insert(c, QStringLiteral("KORVA_MAT.MODELO_DOCUMENTO_EFD"), modCols, {3, QStringLiteral("04"), QStringLiteral("Nota Fiscal de Produtor"), 0, QStringLiteral("1"), QStringLiteral("NFP")});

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
    insert(c, QStringLiteral("KORVA.CONFIG_KORVA"), {QStringLiteral("ATIVA_LOG_AUDITORIA"), QStringLiteral("IMPRIME_NOTA_ENTRADA")}, {0, QStringLiteral("PADRAO")});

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
    installDemoEdoc(c);
    tx.commit();
}

} // namespace korva::standins
