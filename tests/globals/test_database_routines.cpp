#include "globals/ErroRotina.h"
#include "platform/dataset/Query.h"
#include "tests/globals/GlobalsFixture.h"
#include "tests/support/Text.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>

using namespace korva::globals;

using namespace korva;
using korva::db::Params;
using korva::db::ParamType;

using korva::test::u;

namespace {

class DatabaseRoutines : public test::GlobalsFixture
{
protected:
    void addCompany(int code, const QString &name, const QVariant &logo = {})
    {
        exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE, LOGOTIPO) VALUES (:C, :N, :R, :L)"),
             Params{{QStringLiteral("C"), code}, {QStringLiteral("N"), name}, {QStringLiteral("R"), QStringLiteral("FRIGORIFICO")}}
                 .set(QStringLiteral("L"), logo, ParamType::Blob));
    }
    void configure(const QString &column, const QVariant &value)
    {
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (IMPRIME_NOTA_ENTRADA) VALUES ('PADRAO')"));
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET %1 = :V").arg(column), Params{{QStringLiteral("V"), value}});
    }
    // Makes every later use of "Data_Base" fail the test: the routine must not reach the database.
    void forbidDatabase()
    {
        dataModule->Database1->detach();
        dataModule->Database1->connector = [](const QStringList &) -> std::unique_ptr<db::Connection> {
            ADD_FAILURE() << "the routine used the database";
            throw db::ConnectionError(QStringLiteral("sem banco"));
        };
    }
};

TEST_F(DatabaseRoutines, BuscaValorCampoLooksUpByKeyAndCondition)
{
    addCompany(1, QStringLiteral("Frigorífico Serra Azul"));
    addCompany(2, QStringLiteral("Curtume Vale Verde"));
    const QString t = QStringLiteral("KORVA_FIS.EMPRESA");
    const QString f = QStringLiteral("RAZAO_SOCIAL");
    const QString k = QStringLiteral("CODIGO_EMPRESA");
    EXPECT_EQ(BuscaValorCampo(t, f, k, QString(), 2).toString(), QStringLiteral("Curtume Vale Verde"));
    EXPECT_EQ(BuscaValorCampo(t, f, k, QString(), QStringLiteral("1")).toString(), u("Frigorífico Serra Azul"));
    EXPECT_EQ(BuscaValorCampo(t, f, k, QString(), 2.0).toString(), QStringLiteral("Curtume Vale Verde"));
    EXPECT_TRUE(BuscaValorCampo(t, f, k, QString(), 9).isNull());
    EXPECT_TRUE(BuscaValorCampo(t, f, k, QString(), QVariant()).isNull());
    EXPECT_TRUE(BuscaValorCampo(t, f, k, QStringLiteral("RAMO_ATIVIDADE = 'OUTRO'"), 1).isNull());
    EXPECT_EQ(BuscaValorCampo(t, f, k, QStringLiteral("RAMO_ATIVIDADE = :RAMO"), 1, Params{{QStringLiteral("RAMO"), QStringLiteral("FRIGORIFICO")}})
                  .toString(),
              u("Frigorífico Serra Azul"));
    EXPECT_EQ(BuscaValorCampo(QStringLiteral("KORVA_FIS.EMPRESA E"), QStringLiteral("E.RAZAO_SOCIAL"), QStringLiteral("E.CODIGO_EMPRESA"),
                              QString(), 2)
                  .toString(),
              QStringLiteral("Curtume Vale Verde"));
}

TEST_F(DatabaseRoutines, BuscaValorCampoAddsTheConditionAsOneLine)
{
    try {
        BuscaValorCampo(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_EMPRESA"),
                        QStringLiteral("COLUNA_QUE_NAO_EXISTE = 1"), 1);
        FAIL() << "a condition on a missing column must fail";
    } catch (const db::DatabaseError &e) {
        EXPECT_EQ(e.sql().count(QLatin1Char('\n')), 1);
        EXPECT_TRUE(e.sql().contains(QStringLiteral("\nAND (COLUNA_QUE_NAO_EXISTE = 1)"))) << e.sql().toStdString();
    }
}

TEST_F(DatabaseRoutines, NamesThatAreNotPlainNamesAreRefused)
{
    const struct
    {
        const char *table;
        const char *field;
        const char *key;
    } rows[] = {
        {"KORVA_FIS.EMPRESA; DELETE FROM KORVA.LOG_KORVA", "RAZAO_SOCIAL", "CODIGO_EMPRESA"},
        {"KORVA_FIS.EMPRESA WHERE 1 = 1 --", "RAZAO_SOCIAL", "CODIGO_EMPRESA"},
        {"KORVA_FIS.EMPRESA", "(SELECT MAX(USUARIO) FROM KORVA.USUARIO_BANCO)", "CODIGO_EMPRESA"},
        {"KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA = 1 OR 1"},
        {"KORVA_FIS.EMPRESA", "", "CODIGO_EMPRESA"},
        {"", "RAZAO_SOCIAL", "CODIGO_EMPRESA"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.table << " | " << r.field << " | " << r.key);
        EXPECT_THROW(BuscaValorCampo(u(r.table), u(r.field), u(r.key), QString(), 1), ErroRotina);
        EXPECT_THROW(BuscaRegistro(u(r.table), u(r.field), u(r.key), QString(), 1), ErroRotina);
    }
    EXPECT_THROW(LeConfiguracao(QStringLiteral("ATIVA_LOG_AUDITORIA FROM KORVA.USUARIO_BANCO --")), ErroRotina);
    EXPECT_THROW(LeConfiguracao(QStringLiteral("*")), ErroRotina);
}

TEST_F(DatabaseRoutines, BuscaRegistroGivesTheRowAsTypedTextParameters)
{
    exec(QStringLiteral("INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO, DATA_CRIACAO, ENVIADO, ASSUNTO) VALUES (5, :D, 2, NULL)"),
         Params{{QStringLiteral("D"), QDateTime(QDate(2026, 3, 31), QTime(10, 20, 30))}});
    const auto row = BuscaRegistro(QStringLiteral("KORVA.NOTIFICACAO"), QStringLiteral("ID_NOTIFICACAO, DATA_CRIACAO, ENVIADO, ASSUNTO"),
                                   QStringLiteral("ID_NOTIFICACAO"), QString(), 5);
    ASSERT_TRUE(row.has_value());
    ASSERT_EQ(row->count(), 4);
    EXPECT_EQ(row->at(0).name, QStringLiteral("ID_NOTIFICACAO"));
    EXPECT_EQ(row->at(1).name, QStringLiteral("DATA_CRIACAO"));
    EXPECT_EQ(row->at(1).type, ParamType::DateTime);
    EXPECT_EQ(row->at(1).direction, db::ParamDirection::InputOutput);
    EXPECT_EQ(row->at(1).value.typeId(), QMetaType::QString);
    EXPECT_EQ(db::normalizedValue(row->at(1)).toDateTime(), QDateTime(QDate(2026, 3, 31), QTime(10, 20, 30)));
    EXPECT_EQ(row->at(2).value.toString(), QStringLiteral("2"));
    EXPECT_EQ(row->at(3).value, QVariant(QStringLiteral(""))); // null as an empty text
    EXPECT_FALSE(BuscaRegistro(QStringLiteral("KORVA.NOTIFICACAO"), QStringLiteral("*"), QStringLiteral("ID_NOTIFICACAO"), QString(), 6)
                     .has_value());
}

TEST_F(DatabaseRoutines, LeConfiguracaoReadsTheSingleRow)
{
    EXPECT_TRUE(LeConfiguracao(QStringLiteral("ativa_log_auditoria")).isNull());
    EXPECT_TRUE(LeConfiguracao(QStringLiteral("imprime_nota_entrada")).isNull());
    configure(QStringLiteral("CODIGO_PAIS_EMPRESA"), 5860);
    EXPECT_EQ(LeConfiguracao(QStringLiteral("codigo_pais_empresa")).toInt(), 5860);
    EXPECT_EQ(LeConfiguracao(QStringLiteral("IMPRIME_NOTA_ENTRADA")).toString(), QStringLiteral("PADRAO"));
    EXPECT_THROW(LeConfiguracao(QStringLiteral("CHAVE_QUE_NAO_EXISTE")), db::DatabaseError);
}

TEST_F(DatabaseRoutines, EntidadeAtivaAndRegisteredApis)
{
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, ATIVA) VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, ATIVA) VALUES (2, NULL)"));
    EXPECT_EQ(EntidadeAtiva(1), 1);
    EXPECT_EQ(EntidadeAtiva(2), 0);
    EXPECT_EQ(EntidadeAtiva(3), 0);

    exec(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) VALUES (1, 'BrenvikaWebhooks-Producao', 'https://x')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO) VALUES (1, 1, 'Reclassificacao')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) VALUES (2, 'Rastreio', NULL)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO) VALUES (2, 2, 'Eventos')"));
    const struct
    {
        const char *api;
        const char *resource;
        bool configured;
    } rows[] = {
        {"BrenvikaWebhooks", "Reclassificacao", true}, {"brenvikawebhooks", "RECLASSIFICACAO", true},
        {"Webhooks", "Reclassificacao", true},         {"BrenvikaWebhooks", "Reclass", false},
        {"Outra", "Reclassificacao", false},            {"Rastreio", "Eventos", false},
        {"", "Reclassificacao", true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.api << " / " << r.resource);
        EXPECT_EQ(RecursoApiConfigurado(u(r.api), u(r.resource)), r.configured);
    }
}

TEST_F(DatabaseRoutines, CompanyNameSessionAndInstallation)
{
    forbidDatabase();
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-3), QStringLiteral("<Todas>"));
    dataModule->Database1->connector = {};
    use(*c);

    addCompany(1, u("Frigorífico Serra Azul"));
    EXPECT_EQ(NomeEmpresa(1), u("FRIGORÍFICO SERRA AZUL"));
    EXPECT_EQ(NomeEmpresa(2), QString());
    EXPECT_EQ(RamoAtividadeEmpresa(1), QStringLiteral("FRIGORIFICO"));
    EXPECT_EQ(RamoAtividadeEmpresa(2), QString());

    c->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:E); END;"), Params{{QStringLiteral("E"), 3}});
    EXPECT_EQ(EmpresaAtual(), QVariant(qint64(3)));
    EXPECT_EQ(UsuarioAtual(), c->user());
    EXPECT_EQ(CodigoUsuarioAtual(), c->userId());

    EXPECT_EQ(NomeInstalacao(), QString());
    exec(QStringLiteral("INSERT INTO KORVA.PARAMETERS (NAME) VALUES ('planta sul')"));
    exec(QStringLiteral("INSERT INTO KORVA.PARAMETERS (NAME) VALUES ('planta norte')"));
    EXPECT_EQ(NomeInstalacao(), QStringLiteral("PLANTA NORTE"));
}

TEST_F(DatabaseRoutines, LogotipoEmpresaNeverFails)
{
    EXPECT_TRUE(LogotipoEmpresa().isNull()); // no company
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    addCompany(1, QStringLiteral("Com logotipo"), png);
    addCompany(2, QStringLiteral("Sem logotipo"));
    addCompany(3, QStringLiteral("Logotipo ilegível"), QByteArray("não é imagem"));
    DataModule_Library->SetEmpresa(1);
    EXPECT_EQ(LogotipoEmpresa().size(), QSize(3, 2));
    DataModule_Library->SetEmpresa(2);
    EXPECT_TRUE(LogotipoEmpresa().isNull());
    DataModule_Library->SetEmpresa(3);
    EXPECT_TRUE(LogotipoEmpresa().isNull());
    DataModule_Library->SetEmpresa(1);
    exec(QStringLiteral("DROP TABLE KORVA_FIS.EMPRESA"));
    EXPECT_TRUE(LogotipoEmpresa().isNull());
}

TEST_F(DatabaseRoutines, ProximoSequencialKeepsItsMessageForAMissingSequence)
{
    const double first = ProximoSequencial(QStringLiteral(" KORVA_MAT.SQ_NOTA_ENTRADA "));
    EXPECT_EQ(ProximoSequencial(QStringLiteral("korva_mat.sq_nota_entrada")), first + 1);
    try {
        ProximoSequencial(QStringLiteral(" KORVA_MAT.SQ_QUE_NAO_EXISTE "));
        FAIL();
    } catch (const ErroRotina &e) {
        EXPECT_EQ(e.message(), u("Sequence KORVA_MAT.SQ_QUE_NAO_EXISTE não existe!"));
    }
    // A failure that is not a missing sequence reaches the caller as it is.
    dataModule->Database1->detach();
    dataModule->Database1->connector = [](const QStringList &) -> std::unique_ptr<db::Connection> {
        throw db::ConnectionError(QStringLiteral("servidor fora do ar"));
    };
    try {
        ProximoSequencial(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA"));
        FAIL();
    } catch (const db::ConnectionError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("servidor fora do ar"));
    }
}

TEST_F(DatabaseRoutines, InsereClausulaInBindsEachTypeToItsColumn)
{
    const QDateTime when(QDate(2026, 3, 31), QTime(23, 59, 58));
    // Integer fields of a query hold 64-bit values on both backends.
    addCompany(5, QStringLiteral("E"));
    dataset::Query company;
    company.SQL().Add(QStringLiteral("SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 5"));
    company.Open();
    const dataset::Field &code = company.FieldByName(QStringLiteral("CODIGO_EMPRESA"));
    const struct
    {
        const char *name;
        QVariant value;
        const char *column;
        QVariant stored;
    } rows[] = {
        {"integer", QVariant(int(42)), "NUMERO", 42.0},
        {"small integer", QVariant::fromValue<short>(short(-7)), "NUMERO", -7.0},
        {"byte", QVariant::fromValue<uchar>(uchar(200)), "NUMERO", 200.0},
        {"signed byte", QVariant::fromValue<signed char>(-8), "NUMERO", -8.0},
        {"word", QVariant::fromValue<ushort>(ushort(65535)), "NUMERO", 65535.0},
        {"unsigned integer", QVariant(uint(5)), "NUMERO", 5.0},
        {"unsigned integer at the top of the range", QVariant(uint(2147483647u)), "NUMERO", 2147483647.0},
        {"64-bit integer", QVariant(qlonglong(42)), "NUMERO", 42.0},
        {"64-bit integer at the top of the range", QVariant(qlonglong(2147483647)), "NUMERO", 2147483647.0},
        {"64-bit integer at the bottom of the range", QVariant(qlonglong(-2147483647 - 1)), "NUMERO", -2147483648.0},
        {"unsigned 64-bit integer", QVariant(qulonglong(7)), "NUMERO", 7.0},
        {"value of an integer field", code.Value(), "NUMERO", 5.0},
        {"integer field as integer", QVariant(code.AsInteger()), "NUMERO", 5.0},
        {"single", QVariant(float(0.5f)), "NUMERO", 0.5},
        {"double with decimals", QVariant(1234.5678), "NUMERO", 1234.5678},
        {"date", QVariant(QDate(2026, 3, 31)), "DATA", QVariant(QDate(2026, 3, 31).startOfDay())},
        {"date and time", QVariant(when), "DATA", QVariant(when)},
        {"text", QVariant(u("São João")), "CARACTER", QVariant(u("São João"))},
        {"8-bit text", QVariant(QByteArray("ABC")), "CARACTER", QVariant(QStringLiteral("ABC"))},
    };
    int key = 0;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        ++key;
        LimpaClausulaIn(key);
        InsereClausulaIn(key, r.value);
        const db::ResultSet rs = c->query(QStringLiteral("SELECT NUMERO, DATA, CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = :K"),
                                          Params{{QStringLiteral("K"), key}});
        ASSERT_EQ(rs.rowCount(), 1);
        const int column = rs.columnIndex(QString::fromLatin1(r.column));
        for (int i = 0; i < 3; ++i) {
            if (i == column)
                EXPECT_EQ(rs.value(0, i), r.stored);
            else
                EXPECT_TRUE(rs.value(0, i).isNull());
        }
    }
    // The scratch rows join an IN sub-query as numbers.
    LimpaClausulaIn(77);
    InsereClausulaIn(77, 2);
    InsereClausulaIn(77, 3.0);
    addCompany(1, QStringLiteral("A"));
    addCompany(2, QStringLiteral("B"));
    addCompany(3, QStringLiteral("C"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA IN "
                                       "(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 77)"))
                  .toInt(),
              2);
}

TEST_F(DatabaseRoutines, InsereClausulaInRefusesOtherTypes)
{
    // Integers are refused by value: only those beyond the 32-bit integer range.
    const QVariant values[] = {QVariant(),
                               QVariant(QMetaType::fromType<int>()),
                               QVariant(QMetaType::fromType<qlonglong>()),
                               QVariant(true),
                               QVariant(qlonglong(2147483648LL)),
                               QVariant(qlonglong(-2147483649LL)),
                               QVariant(uint(2147483648u)),
                               QVariant(qulonglong(4294967296ULL)),
                               QVariant(QChar(u'A')),
                               QVariant(QTime(10, 0)),
                               QVariant(QStringList{QStringLiteral("a")})};
    for (const QVariant &v : values) {
        SCOPED_TRACE(std::string(v.metaType().name() ? v.metaType().name() : "Null") + " " + v.toString().toStdString());
        try {
            InsereClausulaIn(9, v);
            ADD_FAILURE() << "accepted";
        } catch (const ErroRotina &e) {
            EXPECT_EQ(e.message(), u("Tipo de dado inválido!"));
        }
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN")).toInt(), 0);
}

TEST_F(DatabaseRoutines, LimpaClausulaInClearsOnlyItsKey)
{
    InsereClausulaIn(10, 1);
    InsereClausulaIn(10, 2);
    InsereClausulaIn(80, 3);
    LimpaClausulaIn(10);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 10")).toInt(), 0);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 80")).toInt(), 1);
}

// The three conditions of the audit log, each alone and together.
TEST_F(DatabaseRoutines, GravaLogAuditoriaWritesOnlyWhenSwitchedOn)
{
    const struct
    {
        const char *name;
        QVariant setting; // ATIVA_LOG_AUDITORIA; an invalid value: no configuration row
        const char *user;
        bool listWindow;
        bool written;
    } rows[] = {
        {"switched on", 0, "MARIA", true, true},
        {"switched off", 1, "MARIA", true, false},
        {"null setting", QVariant(QMetaType::fromType<int>()), "MARIA", true, false},
        {"no configuration row", QVariant(), "MARIA", true, false},
        {"schema owner", 0, "KORVA", true, false},
        {"no list window yet", 0, "MARIA", false, false},
    };
    db::Connection &maria = sessionAs(QStringLiteral("MARIA"));
    db::Connection &korva = sessionAs(QStringLiteral("KORVA"));
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        exec(QStringLiteral("DELETE FROM KORVA.LOG_KORVA"));
        exec(QStringLiteral("DELETE FROM KORVA.CONFIG_KORVA"));
        if (r.setting.isValid())
            configure(QStringLiteral("ATIVA_LOG_AUDITORIA"), r.setting);
        use(QString::fromLatin1(r.user) == QLatin1String("KORVA") ? korva : maria);
        setListWindowCreated(r.listWindow);
        GravaLogAuditoria(QStringLiteral("Nota 123 reaberta"), QStringLiteral("Reabrir"), QStringLiteral("F_Nota_Entrada_Detalhe_Novo"));
        const db::ResultSet log = c->query(QStringLiteral("SELECT USUARIO, DATA, FORM, ACTION, OBSERVACAO FROM KORVA.LOG_KORVA"));
        ASSERT_EQ(log.rowCount(), r.written ? 1 : 0);
        if (r.written) {
            EXPECT_EQ(log.value(0, 0).toString(), QStringLiteral("MARIA"));
            EXPECT_TRUE(log.value(0, 1).toDateTime().isValid());
            EXPECT_EQ(log.value(0, 2).toString(), QStringLiteral("F_Nota_Entrada_Detalhe_Novo"));
            EXPECT_EQ(log.value(0, 3).toString(), QStringLiteral("Reabrir"));
            EXPECT_EQ(log.value(0, 4).toString(), QStringLiteral("Nota 123 reaberta"));
        }
    }
}

TEST_F(DatabaseRoutines, GravaLogAuditoriaNeverCommitsTheCallersWork)
{
    configure(QStringLiteral("ATIVA_LOG_AUDITORIA"), 0);
    db::Connection &maria = sessionAs(QStringLiteral("MARIA"));
    use(maria);
    setListWindowCreated(true);
    maria.startTransaction();
    maria.execute(QStringLiteral("INSERT INTO KORVA.PARAMETERS (NAME) VALUES ('trabalho do chamador')"));
    GravaLogAuditoria(QStringLiteral("texto"), QStringLiteral("acao"), QStringLiteral("F_X"));
    EXPECT_TRUE(maria.inTransaction());
    maria.rollback();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.PARAMETERS")).toInt(), 0);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA")).toInt(), 0);

    // Outside a transaction the row is written at once.
    GravaLogAuditoria(QStringLiteral("texto"), QStringLiteral("acao"), QStringLiteral("F_X"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA")).toInt(), 1);
}

TEST_F(DatabaseRoutines, GravaLogAuditoriaSurvivesAFailingInsert)
{
    configure(QStringLiteral("ATIVA_LOG_AUDITORIA"), 0);
    db::Connection &maria = sessionAs(QStringLiteral("MARIA"));
    exec(QStringLiteral("DROP TABLE KORVA.LOG_KORVA"));
    use(maria);
    setListWindowCreated(true);
    maria.startTransaction();
    maria.execute(QStringLiteral("INSERT INTO KORVA.PARAMETERS (NAME) VALUES ('antes')"));
    EXPECT_NO_THROW(GravaLogAuditoria(QStringLiteral("texto"), QStringLiteral("acao"), QStringLiteral("F_X")));
    // The caller's transaction goes on.
    maria.execute(QStringLiteral("INSERT INTO KORVA.PARAMETERS (NAME) VALUES ('depois')"));
    maria.commit();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.PARAMETERS")).toInt(), 2);
}

TEST_F(DatabaseRoutines, TraduzMensagemPacote)
{
    const struct
    {
        const char *raw;
        const char *shown;
    } rows[] = {
        {"ORA-20001: Nota já fechada\nORA-06512: at line 1", "Nota já fechada"},
        {"ORA-20145: Título   \nORA-06512", "Título"},
        {"UNIQUE constraint failed: NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA", "UNIQUE constraint failed: NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA"},
        {"ORA-20002:    \nsegunda linha", "ORA-20002:    \nsegunda linha"},
        {"", ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.raw);
        EXPECT_EQ(TraduzMensagemPacote(u(r.raw)), u(r.shown));
    }
}

TEST_F(DatabaseRoutines, AbreConsultaGivesTheCallerAnOpenQuery)
{
    addCompany(1, QStringLiteral("A"));
    addCompany(2, QStringLiteral("B"));
    const std::unique_ptr<dataset::Query> q =
        AbreConsulta(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA"));
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->parent(), nullptr);
    EXPECT_EQ(q->Database(), dataModule->Database1);
    ASSERT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString(), QStringLiteral("A"));
    q->Next();
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), 2);

    // Into the caller's variable: the query it held goes, the new one comes back.
    std::unique_ptr<dataset::Query> variable = AbreConsulta(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA"));
    const QPointer<dataset::Query> before = variable.get();
    dataset::Query *returned =
        AbreConsulta(variable, QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2"));
    EXPECT_TRUE(before.isNull());
    ASSERT_NE(returned, nullptr);
    EXPECT_EQ(returned, variable.get());
    EXPECT_TRUE(returned->Active());
    EXPECT_EQ(returned->FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString(), QStringLiteral("B"));
}

TEST_F(DatabaseRoutines, AbreConsultaPassesTheDatabaseErrorOnAndKeepsNothing)
{
    const QString wrong = QStringLiteral("SELECT NAO_EXISTE FROM KORVA_FIS.EMPRESA");
    EXPECT_THROW(AbreConsulta(wrong), db::DatabaseError);

    std::unique_ptr<dataset::Query> variable = AbreConsulta(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA"));
    const QPointer<dataset::Query> before = variable.get();
    EXPECT_THROW(AbreConsulta(variable, wrong), db::DatabaseError);
    EXPECT_FALSE(variable) << "nothing is left for the caller to free";
    EXPECT_TRUE(before.isNull());

    // The session goes on as it was.
    EXPECT_FALSE(c->inTransaction());
    addCompany(3, QStringLiteral("C"));
    EXPECT_EQ(AbreConsulta(QStringLiteral("SELECT COUNT(*) N FROM KORVA_FIS.EMPRESA"))->FieldByName(QStringLiteral("N")).AsInteger(), 1);
}

TEST_F(DatabaseRoutines, OptionalBlocksRunSwitchedOnAndOff)
{
    addCompany(1, QStringLiteral("A"));
    addCompany(2, QStringLiteral("B"));
    QString sql = QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA\nWHERE 1 = 1\n"
                                 "/*EMPRESA(R) AND CODIGO_EMPRESA = ::EMPRESA EMPRESA(R)*/");
    EXPECT_EQ(c->scalar(sql).toInt(), 2);
    AlternaBlocosSQL(sql, {QStringLiteral("EMPRESA")}, true);
    EXPECT_EQ(c->scalar(sql, Params{{QStringLiteral("EMPRESA"), 2}}).toInt(), 1);
    AlternaBlocosSQL(sql, {QStringLiteral("EMPRESA")}, false);
    EXPECT_EQ(c->scalar(sql).toInt(), 2);
}

TEST_F(DatabaseRoutines, CompanyPermissionOfTheSessionUser)
{
    exec(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"),
         Params{{QStringLiteral("U"), c->user()}});
    exec(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES ('OUTRO', 2)"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT KORVA.PERMISSAO_EMPRESA(1) FROM DUAL")).toInt(), 1);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT KORVA.PERMISSAO_EMPRESA(:E) FROM DUAL"), Params{{QStringLiteral("E"), 2}}).toInt(), 0);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT KORVA.PERMISSAO_EMPRESA(3) FROM DUAL")).toInt(), 0);
}

} // namespace
