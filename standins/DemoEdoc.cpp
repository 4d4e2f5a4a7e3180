#include "standins/DemoData.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <memory>

namespace korva::standins {

using db::Params;

namespace {

// The document-manager server the launcher's stand-in answers at.
const char *const kHostGerenciador = "127.0.0.1";
constexpr int kPortaGerenciador = 18080;

QString segredoAleatorio()
{
    unsigned char bytes[12];
    if (RAND_bytes(bytes, int(sizeof bytes)) != 1)
        throw db::DatabaseError(QStringLiteral("Não foi possível gerar a senha do certificado de demonstração."));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), int(sizeof bytes)).toHex());
}

// Where the demonstration certificate goes: beside an SQLite database file, else in the user's data folder.
QString pastaCertificados(db::Connection &c)
{
    const QString alvo = c.settings().target.trimmed();
    QString base;
    if (c.backend() == db::Backend::SQLite && alvo != QLatin1String(":memory:") && !alvo.isEmpty())
        base = QFileInfo(alvo).absolutePath();
    else
        base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString pasta = QDir(base).filePath(QStringLiteral("certificados-demo"));
    if (!QDir().mkpath(pasta))
        throw db::DatabaseError(QStringLiteral("Não foi possível criar a pasta dos certificados de demonstração: %1").arg(pasta));
    return pasta;
}

struct LiberaOpenSsl
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
    void operator()(X509 *p) const { X509_free(p); }
    void operator()(PKCS12 *p) const { PKCS12_free(p); }
};

// A self-signed A1 certificate of the company, valid for a year from now, as a PKCS#12 file protected by
// `senha`. Generated anew for each demonstration database: no key is kept in the program.
void geraCertificado(const QString &arquivo, const QString &senha, const QString &razaoSocial, const QString &cnpj)
{
    const auto falha = [&arquivo](const char *passo) {
        return db::DatabaseError(QStringLiteral("Não foi possível gerar o certificado de demonstração %1 (%2).")
                                     .arg(arquivo, QString::fromLatin1(passo)));
    };
    std::unique_ptr<EVP_PKEY, LiberaOpenSsl> chave(EVP_RSA_gen(2048));
    std::unique_ptr<X509, LiberaOpenSsl> cert(X509_new());
    if (!chave || !cert)
        throw falha("chave");
    X509_set_version(cert.get(), 2);
    unsigned char serie[8];
    RAND_bytes(serie, int(sizeof serie));
    serie[0] &= 0x7f;
    BIGNUM *bn = BN_bin2bn(serie, int(sizeof serie), nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 365L * 24 * 3600);
    X509_set_pubkey(cert.get(), chave.get());
    X509_NAME *nome = X509_get_subject_name(cert.get());
    const QByteArray cn = (razaoSocial.toUpper() + QLatin1Char(':') + cnpj).toUtf8();
    X509_NAME_add_entry_by_txt(nome, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("BR"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nome, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Certificado de demonstracao"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(cn.constData()), -1, -1, 0);
    X509_set_issuer_name(cert.get(), nome);
    if (X509_sign(cert.get(), chave.get(), EVP_sha256()) <= 0)
        throw falha("assinatura");
    const QByteArray pass = senha.toUtf8();
    std::unique_ptr<PKCS12, LiberaOpenSsl> p12(
        PKCS12_create(pass.constData(), "Certificado de demonstracao", chave.get(), cert.get(), nullptr, 0, 0, 0, 0, 0));
    if (!p12)
        throw falha("PKCS#12");
    unsigned char *der = nullptr;
    const int tamanho = i2d_PKCS12(p12.get(), &der);
    if (tamanho <= 0)
        throw falha("PKCS#12");
    const QByteArray dados(reinterpret_cast<const char *>(der), tamanho);
    OPENSSL_free(der);
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size() || !f.flush())
        throw falha("gravação");
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// The check digit of an access key (modulo 11 over the first 43 digits, weights 2 to 9 from the right).
QChar digitoChave(const QString &chave43)
{
    int soma = 0;
    int peso = 2;
    for (int i = int(chave43.size()) - 1; i >= 0; --i) {
        soma += chave43[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return QChar(u'0' + (resto < 2 ? 0 : 11 - resto));
}

QString chaveAcesso(int uf, const QDate &emissao, const QString &cnpj, const char *modelo, int serie, int numero)
{
    const QString base = QStringLiteral("%1%2%3%4%5%6%7%8")
                             .arg(uf, 2, 10, QLatin1Char('0'))
                             .arg(emissao.toString(QStringLiteral("yyMM")), cnpj, QLatin1String(modelo))
                             .arg(serie, 3, 10, QLatin1Char('0'))
                             .arg(numero, 9, 10, QLatin1Char('0'))
                             .arg(1)
                             .arg(numero * 7 + 12345678 % 100000000, 8, 10, QLatin1Char('0'));
    return base + digitoChave(base);
}

int proximoId(db::Connection &c, const QString &tabela, const QString &coluna)
{
    return c.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(coluna, tabela)).toInt();
}

void gravaParametros(db::Connection &c, int empresa, const Params &valores, const QStringList &colunas)
{
    Params p = valores;
    p.set(QStringLiteral("CODIGO_EMPRESA"), empresa);
    const bool existe = !c.query(QStringLiteral("SELECT 1 FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"), p).isEmpty();
    QStringList sets;
    QStringList marcas;
    for (const QString &col : colunas) {
        sets << col + QStringLiteral(" = :") + col;
        marcas << QLatin1Char(':') + col;
    }
    if (existe)
        c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET %1 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA").arg(sets.join(QLatin1String(", "))), p);
    else
        c.execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, %1) VALUES (:CODIGO_EMPRESA, %2)")
                      .arg(colunas.join(QLatin1String(", ")), marcas.join(QLatin1String(", "))),
                  p);
}

} // namespace

void installDemoEdoc(db::Connection &c)
{
    struct Empresa
    {
        int codigo;
        QString razao;
        QString cnpj;
        int uf;
    };
    QList<Empresa> empresas;
    const db::ResultSet rs = c.query(QStringLiteral(
        "SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.CGC, ES.CODIGO_ORGAO_SEFAZ FROM KORVA_FIS.EMPRESA E "
        "LEFT JOIN KORVA_MAT.ESTADO ES ON ES.UF = E.UF WHERE E.CODIGO_EMPRESA IN (1, 2) ORDER BY E.CODIGO_EMPRESA"));
    for (int i = 0; i < rs.rowCount(); ++i)
        empresas.append({rs.value(i, 0).toInt(), rs.value(i, 1).toString(), rs.value(i, 2).toString(), rs.value(i, 3).toInt()});
    if (empresas.isEmpty())
        return;

    // The plant works through the document-manager server; the branch issues in process, with a
    // certificate made for this database.
    for (const Empresa &e : empresas) {
        if (e.codigo == 1) {
            const QStringList cols = {QStringLiteral("MENSAGEIRO"), QStringLiteral("EDOC_HOST"), QStringLiteral("EDOC_PORTA"),
                                      QStringLiteral("EDOC_GRUPO"), QStringLiteral("EDOC_USUARIO"), QStringLiteral("EDOC_SENHA"),
                                      QStringLiteral("EDOC_DELIMITADOR"), QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE")};
            gravaParametros(c, e.codigo,
                            Params{{QStringLiteral("MENSAGEIRO"), QStringLiteral("M")},
                                   {QStringLiteral("EDOC_HOST"), QString::fromLatin1(kHostGerenciador)},
                                   {QStringLiteral("EDOC_PORTA"), kPortaGerenciador},
                                   {QStringLiteral("EDOC_GRUPO"), QStringLiteral("DEMO")},
                                   {QStringLiteral("EDOC_USUARIO"), QStringLiteral("demo")},
                                   {QStringLiteral("EDOC_SENHA"), segredoAleatorio()},
                                   {QStringLiteral("EDOC_DELIMITADOR"), QStringLiteral("|")},
                                   {QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE"), QStringLiteral("2")}},
                            cols);
        } else {
            const QString senha = segredoAleatorio();
            const QString arquivo = QDir(pastaCertificados(c)).filePath(QStringLiteral("demo-%1-%2.pfx").arg(e.cnpj, segredoAleatorio().left(8)));
            geraCertificado(arquivo, senha, e.razao, e.cnpj);
            const QStringList cols = {QStringLiteral("MENSAGEIRO"), QStringLiteral("TIPO_CERTIFICADO"), QStringLiteral("CAMINHO_CERTIFICADO"),
                                      QStringLiteral("SENHA_CERTIFICADO"), QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE")};
            gravaParametros(c, e.codigo,
                            Params{{QStringLiteral("MENSAGEIRO"), QStringLiteral("N")},
                                   {QStringLiteral("TIPO_CERTIFICADO"), QStringLiteral("A1")},
                                   {QStringLiteral("CAMINHO_CERTIFICADO"), arquivo},
                                   {QStringLiteral("SENHA_CERTIFICADO"), senha},
                                   {QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE"), QStringLiteral("2")}},
                            cols);
        }
    }

    // A few own documents of each company in each situation, so that the manager lists something.
    const QDate hoje = c.serverDateTime().date();
    int idNfe = proximoId(c, QStringLiteral("KORVA_NFE.NOTA_FISCAL"), QStringLiteral("ID_NOTA_FISCAL"));
    int idCte = proximoId(c, QStringLiteral("KORVA_FIS.CTE"), QStringLiteral("ID_CTE"));
    int idMdfe = proximoId(c, QStringLiteral("KORVA_FIS.MDFE"), QStringLiteral("ID_MDFE"));
    for (const Empresa &e : empresas) {
        int numero = 1000 * e.codigo;
        for (const char *sit : {"D", "P", "A", "G", "C"}) {
            ++numero;
            const QDate emissao = hoje.addDays(-numero % 20);
            const bool comChave = QLatin1String(sit) != QLatin1String("D");
            c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, "
                                     "DATA_EMISSAO, DATA_CRIACAO, VALOR_TOTAL, SITUACAO, EMITENTE, FORMA_EMISSAO, CHAVE_ACESSO) "
                                     "VALUES (:I, :E, 1, :N, '1', :D, :D, :V, :S, 0, 1, :K)"),
                      Params{{QStringLiteral("I"), idNfe++},
                             {QStringLiteral("E"), e.codigo},
                             {QStringLiteral("N"), numero},
                             {QStringLiteral("D"), QDateTime(emissao, QTime(9, 0))},
                             {QStringLiteral("V"), 1250.0 * (numero % 7 + 1)},
                             {QStringLiteral("S"), QString::fromLatin1(sit)},
                             {QStringLiteral("K"), comChave ? QVariant(chaveAcesso(e.uf, emissao, e.cnpj, "55", 1, numero)) : QVariant()}});
            c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, ESPECIE, DATA_EMISSAO, "
                                     "SITUACAO, CHAVE_ACESSO) VALUES (:I, :E, :N, '1', 'CTE', :D, :S, :K)"),
                      Params{{QStringLiteral("I"), idCte++},
                             {QStringLiteral("E"), e.codigo},
                             {QStringLiteral("N"), QString::number(numero)},
                             {QStringLiteral("D"), QDateTime(emissao, QTime(10, 0))},
                             {QStringLiteral("S"), QString::fromLatin1(sit)},
                             {QStringLiteral("K"), comChave ? QVariant(chaveAcesso(e.uf, emissao, e.cnpj, "57", 1, numero)) : QVariant()}});
        }
        numero = 1000 * e.codigo;
        for (const char *sit : {"D", "P", "A", "C", "E"}) {
            ++numero;
            const QDate emissao = hoje.addDays(-numero % 10);
            const bool comChave = QLatin1String(sit) != QLatin1String("D");
            c.execute(QStringLiteral("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, NUMERO_MDFE, SERIE, DATA_EMISSAO, SITUACAO_MDFE, "
                                     "CHAVE_ACESSO) VALUES (:I, :E, :N, '1', :D, :S, :K)"),
                      Params{{QStringLiteral("I"), idMdfe++},
                             {QStringLiteral("E"), e.codigo},
                             {QStringLiteral("N"), numero},
                             {QStringLiteral("D"), QDateTime(emissao, QTime(11, 0))},
                             {QStringLiteral("S"), QString::fromLatin1(sit)},
                             {QStringLiteral("K"), comChave ? QVariant(chaveAcesso(e.uf, emissao, e.cnpj, "58", 1, numero)) : QVariant()}});
        }
    }
}

} // namespace korva::standins
