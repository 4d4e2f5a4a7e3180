#include "standins/DemoData.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/ResultSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <memory>
#include <utility>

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

// What the sales side's views hold for one of the plant's own NF-e: the header and its single item (a sale of
// chilled beef to a client of the company's own state, ICMS 12 %, PIS 1.65 % and COFINS 7.6 % on the value, IPI
// not taxed), the bill and its instalment, all formatted as the ERP formats them for the text.
struct NotaPropria
{
    int id, numero, empresa;
    QString chave;
    QDateTime emissao;
    double valor;
};

QString decimal(double v, int casas = 2)
{
    return QString::number(v, 'f', casas);
}

double centavos(double v)
{
    return double(qRound64(v * 100)) / 100;
}

void visoesNFe(db::Connection &c, const NotaPropria &n)
{
    const db::ResultSet e = c.query(QStringLiteral(
        "SELECT E.RAZAO_SOCIAL, E.NOME_FANTASIA, E.CGC, E.INSCRICAO_ESTADUAL, E.UF, C.CODIGO_MUNICIPIO_IBGE, C.DESCRICAO, ES.FUSO_HORARIO "
        "FROM KORVA_FIS.EMPRESA E JOIN KORVA_FIN.CIDADE C ON C.ID_CIDADE = E.ID_CIDADE LEFT JOIN KORVA_MAT.ESTADO ES ON ES.UF = E.UF "
        "WHERE E.CODIGO_EMPRESA = :E"),
        Params{{QStringLiteral("E"), n.empresa}});
    if (e.isEmpty())
        return;
    const QString uf = e.value(0, 4).toString();
    // The client of the company's own state, its town the company's.
    const db::ResultSet k = c.query(QStringLiteral("SELECT ID_ENTIDADE, NOME, CPF_CNPJ FROM KORVA_VEN.ENTIDADE WHERE TIPO_ENTIDADE = 'C' AND UF = :U "
                                                   "ORDER BY CODIGO_ENTIDADE"),
                                    Params{{QStringLiteral("U"), uf}});
    if (k.isEmpty())
        return;
    // The plant's carrier takes the load (freight by the issuer).
    const db::ResultSet t = c.query(QStringLiteral("SELECT CGC, RAZAO_SOCIAL, PLACA_VEICULO, UF_PLACA FROM KORVA_VEN.TRANSPORTADORA ORDER BY SEQUENCIAL_TRANSPORTADORA"));
    if (t.isEmpty())
        return;
    const QString fuso = e.value(0, 7).toString().isEmpty() ? QStringLiteral("-03:00") : e.value(0, 7).toString();
    const QString municipio = e.value(0, 5).toString();
    const QString cidade = e.value(0, 6).toString().toUpper();
    const double icms = centavos(n.valor * 0.12), pis = centavos(n.valor * 0.0165), cofins = centavos(n.valor * 0.076);
    const double quantidade = n.valor / 25.0;
    const QString email = QStringLiteral("nfe@cliente%1.com.br").arg(k.value(0, 0).toInt());
    const auto grava = [&c](const QString &tabela, const QList<std::pair<QString, QVariant>> &colunas) {
        QStringList nomes, marcas;
        Params p;
        for (const auto &[nome, valor] : colunas) {
            nomes << nome;
            marcas << QLatin1Char(':') + nome;
            p.set(nome, valor);
        }
        c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(QLatin1String(", ")), marcas.join(QLatin1String(", "))), p);
    };
    const QString hora = n.emissao.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + fuso;
    grava(QStringLiteral("KORVA_NFE.VW_NFE2"),
          {{QStringLiteral("ID_NOTA"), n.id},
           {QStringLiteral("VISUALIZAR"), 1},
           {QStringLiteral("CODIGO_EMPRESA"), n.empresa},
           {QStringLiteral("CHAVE_ACESSO"), n.chave},
           {QStringLiteral("SENHA_CHAVE_ACESSO"), n.chave.mid(35, 8)},
           {QStringLiteral("CUF"), n.chave.left(2)},
           {QStringLiteral("NATUREZA_OPERACAO"), QStringLiteral("VENDA DE PRODUCAO DO ESTABELECIMENTO")},
           {QStringLiteral("FORMA_PAGAMENTO"), QStringLiteral("1")},
           {QStringLiteral("MODELO_DOCUMENTO"), QStringLiteral("55")},
           {QStringLiteral("SERIE"), QStringLiteral("1")},
           {QStringLiteral("NUMERO_NOTA"), QString::number(n.numero)},
           {QStringLiteral("DATA_EMISSAOH"), hora},
           {QStringLiteral("DATA_SAIDA_ENTRADAH"), hora},
           {QStringLiteral("TIPO_DOCUMENTO"), 1},
           {QStringLiteral("ORIGEM"), QStringLiteral("F")},
           {QStringLiteral("CMUN_FG"), municipio},
           {QStringLiteral("FORMA_EMISSAO"), QStringLiteral("1")},
           {QStringLiteral("DIGITO_CHAVE"), n.chave.right(1)},
           {QStringLiteral("FINALIDADE_EMISSAO"), 1},
           {QStringLiteral("CONSUMIDOR_FINAL"), 0},
           {QStringLiteral("UTILIZA_INTERMEDIADOR"), 0},
           {QStringLiteral("VERSAO_PROCEDIMENTO"), QStringLiteral("KORVA 1.0")},
           {QStringLiteral("EMIT_DOCUMENTO"), e.value(0, 2).toString()},
           {QStringLiteral("EMIT_NOME"), QStringLiteral("FRIGORIFICO SERRA ALTA LTDA")},
           {QStringLiteral("EMIT_FANTASIA"), QStringLiteral("SERRA ALTA")},
           {QStringLiteral("EMIT_LOGRADOURO"), QStringLiteral("RODOVIA BR 163")},
           {QStringLiteral("EMIT_NUMERO"), QStringLiteral("KM 472")},
           {QStringLiteral("EMIT_BAIRRO"), QStringLiteral("DISTRITO INDUSTRIAL")},
           {QStringLiteral("EMIT_CMUN"), municipio},
           {QStringLiteral("EMIT_XMUN"), cidade},
           {QStringLiteral("EMIT_UF"), uf},
           {QStringLiteral("EMIT_CEP"), uf == QLatin1String("MS") ? QStringLiteral("79108560") : QStringLiteral("74675090")},
           {QStringLiteral("EMIT_CPAIS"), QStringLiteral("1058")},
           {QStringLiteral("EMIT_XPAIS"), QStringLiteral("BRASIL")},
           {QStringLiteral("EMIT_FONE"), QStringLiteral("6733334444")},
           {QStringLiteral("EMIT_IE"), e.value(0, 3).toString()},
           {QStringLiteral("DEST_DOCUMENTO"), k.value(0, 2).toString()},
           {QStringLiteral("DEST_NOME"), k.value(0, 1).toString().toUpper()},
           {QStringLiteral("DEST_IND_IE"), QStringLiteral("1")},
           {QStringLiteral("DEST_LOGRADOURO"), QStringLiteral("AVENIDA AFONSO PENA")},
           {QStringLiteral("DEST_NUMERO"), QStringLiteral("1500")},
           {QStringLiteral("DEST_BAIRRO"), QStringLiteral("CENTRO")},
           {QStringLiteral("DEST_CMUN"), municipio},
           {QStringLiteral("DEST_XMUN"), cidade},
           {QStringLiteral("DEST_UF"), uf},
           {QStringLiteral("DEST_CEP"), uf == QLatin1String("MS") ? QStringLiteral("79002070") : QStringLiteral("74015010")},
           {QStringLiteral("DEST_CPAIS"), QStringLiteral("1058")},
           {QStringLiteral("DEST_XPAIS"), QStringLiteral("BRASIL")},
           {QStringLiteral("DEST_FONE"), QStringLiteral("6733215566")},
           {QStringLiteral("DEST_IE"), uf == QLatin1String("MS") ? QStringLiteral("283111112") : QStringLiteral("107111113")},
           {QStringLiteral("DEST_CONSUMIDOR_FINAL"), 0},
           {QStringLiteral("DEST_EMAIL"), email},
           {QStringLiteral("VALOR_BASE_ICMS"), decimal(n.valor)},
           {QStringLiteral("VALOR_ICMS"), decimal(icms)},
           {QStringLiteral("VALOR_PRODUTOS"), decimal(n.valor)},
           {QStringLiteral("VALOR_PIS"), decimal(pis)},
           {QStringLiteral("VALOR_COFINS"), decimal(cofins)},
           {QStringLiteral("VALOR_NOTA"), decimal(n.valor)},
           {QStringLiteral("MODALIDADE_FRETE"), QStringLiteral("0")},
           {QStringLiteral("TRANSP_DOCUMENTO"), t.value(0, 0).toString()},
           {QStringLiteral("TRANSP_NOME"), t.value(0, 1).toString().toUpper()},
           {QStringLiteral("TRANSP_IE"), QStringLiteral("283222223")},
           {QStringLiteral("TRANSP_ENDERECO"), QStringLiteral("AVENIDA DOS CAMINHONEIROS 800")},
           {QStringLiteral("TRANSP_XMUN"), QStringLiteral("CAMPO GRANDE")},
           {QStringLiteral("TRANSP_UF"), QStringLiteral("MS")},
           {QStringLiteral("PLACA"), t.value(0, 2).toString()},
           {QStringLiteral("PLACA_UF"), t.value(0, 3).toString()},
           {QStringLiteral("QVOL"), QString::number(qRound(quantidade / 25))},
           {QStringLiteral("ESPECIE"), QStringLiteral("CAIXA")},
           {QStringLiteral("MARCA"), QStringLiteral("SERRA ALTA")},
           {QStringLiteral("PESO_LIQUIDO"), decimal(quantidade, 3)},
           {QStringLiteral("PESO_BRUTO"), decimal(quantidade * 1.04, 3)},
           {QStringLiteral("INF_CPL"), QStringLiteral("PRODUTO RESFRIADO. DOCUMENTO EMITIDO EM HOMOLOGACAO")},
           {QStringLiteral("FORMA_PGTO_SEFAZ"), QStringLiteral("15")}});
    grava(QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"),
          {{QStringLiteral("ID_ITEM_NOTA"), n.id * 10 + 1},
           {QStringLiteral("ID_NOTA"), n.id},
           {QStringLiteral("NUMERO_ITEM"), 1},
           {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("1001")},
           {QStringLiteral("DESCRICAO"), QStringLiteral("CARNE BOVINA RESFRIADA - TRASEIRO")},
           {QStringLiteral("NCM"), QStringLiteral("02013000")},
           {QStringLiteral("CFOP"), QStringLiteral("5101")},
           {QStringLiteral("UNIDADE"), QStringLiteral("KG")},
           {QStringLiteral("QUANTIDADE"), decimal(quantidade, 4)},
           {QStringLiteral("VALOR_UNITARIO"), decimal(25.0, 10)},
           {QStringLiteral("VALOR_TOTAL"), decimal(n.valor)},
           {QStringLiteral("ORIGEM_ITEM"), QStringLiteral("F")},
           {QStringLiteral("IND_TOT"), QStringLiteral("1")},
           {QStringLiteral("TAG_ICMS"), QStringLiteral("000")},
           {QStringLiteral("MOD_BC"), QStringLiteral("3")},
           {QStringLiteral("VALOR_BASE_ICMS"), decimal(n.valor)},
           {QStringLiteral("ALIQ_ICMS"), QStringLiteral("12.0000")},
           {QStringLiteral("VALOR_ICMS"), decimal(icms)},
           {QStringLiteral("CODIGO_ENQUADRAMENTO_IPI"), QStringLiteral("999")},
           {QStringLiteral("CST_IPI"), QStringLiteral("53")},
           {QStringLiteral("CST_PIS"), QStringLiteral("01")},
           {QStringLiteral("BASE_PIS"), decimal(n.valor)},
           {QStringLiteral("ALIQ_PIS"), QStringLiteral("1.6500")},
           {QStringLiteral("VALOR_PIS"), decimal(pis)},
           {QStringLiteral("CST_COFINS"), QStringLiteral("01")},
           {QStringLiteral("BASE_COFINS"), decimal(n.valor)},
           {QStringLiteral("ALIQ_COFINS"), QStringLiteral("7.6000")},
           {QStringLiteral("VALOR_COFINS"), decimal(cofins)}});
    grava(QStringLiteral("KORVA_NFE.VW_FATURA2"),
          {{QStringLiteral("ID_NOTA_FISCAL"), n.id},
           {QStringLiteral("NFAT"), QString::number(n.numero)},
           {QStringLiteral("VORIG"), decimal(n.valor)},
           {QStringLiteral("VLIQ"), decimal(n.valor)},
           {QStringLiteral("NDUP"), QStringLiteral("001")},
           {QStringLiteral("DVENC"), n.emissao.date().addDays(28).toString(Qt::ISODate)},
           {QStringLiteral("VDUP"), decimal(n.valor)}});
    // The invoice's recipient and the address its documents are mailed to.
    c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = :K, NOME_DEST = :N, ID_MODELO_DOCUMENTO_EFD = "
                             "(SELECT MIN(ID_MODELO_DOCUMENTO_EFD) FROM KORVA_FIS.MODELO_DOCUMENTO_EFD WHERE CODIGO = '55') WHERE ID_NOTA_FISCAL = :I"),
              Params{{QStringLiteral("K"), k.value(0, 0)}, {QStringLiteral("N"), k.value(0, 1).toString().toUpper()}, {QStringLiteral("I"), n.id}});
    if (c.query(QStringLiteral("SELECT 1 FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = :K AND TIPO_MAIL = 'FA'"), Params{{QStringLiteral("K"), k.value(0, 0)}})
            .isEmpty())
        c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                                 "VALUES ((SELECT COALESCE(MAX(ID_ENTIDADE_EMAIL), 0) + 1 FROM KORVA_VEN.ENTIDADE_EMAIL), :K, 'FA', :M)"),
                  Params{{QStringLiteral("K"), k.value(0, 0)}, {QStringLiteral("M"), email}});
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

    // Both companies issue NF-e (the sales parameter the consoles read), on layout 4.00, under the normal tax
    // regime, with the technical notes in force in homologation.
    for (const Empresa &e : empresas) {
        if (c.query(QStringLiteral("SELECT 1 FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E"), Params{{QStringLiteral("E"), e.codigo}}).isEmpty())
            c.execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (:E, 1)"), Params{{QStringLiteral("E"), e.codigo}});
        else
            c.execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 1 WHERE CODIGO_EMPRESA = :E"), Params{{QStringLiteral("E"), e.codigo}});
        c.execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 3, TIPO_PESSOA = 'J' WHERE CODIGO_EMPRESA = :E"),
                  Params{{QStringLiteral("E"), e.codigo}});
        // The reasons the consoles offer for a contingency (each as long as the authority asks of a justification).
        c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET VERSAO_XML = '4.00', EDOC_MOTIVOS_CONTINGENCIA = :M WHERE CODIGO_EMPRESA = :E"),
                  Params{{QStringLiteral("E"), e.codigo},
                         {QStringLiteral("M"), QString::fromUtf8("Falha de comunicação com a SEFAZ autorizadora;Serviço de autorização da SEFAZ "
                                                                 "paralisado;Problema técnico no servidor de emissão da empresa")}});
        for (const auto &[codigo, versao] : {std::pair{"2020.006", 1.00}, {"2020.006", 1.10}, {"2020.006", 1.20}, {"2020.005", 1.20}}) {
            Params p{{QStringLiteral("C"), QString::fromLatin1(codigo)}, {QStringLiteral("E"), e.codigo},
                     {QStringLiteral("D"), QDateTime(QDate(2022, 1, 1), QTime(0, 0))}};
            p.set(QStringLiteral("V"), versao, db::ParamType::Float);
            c.execute(QStringLiteral("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_TECNICO, CODIGO_EMPRESA, MODELO_DOCUMENTO, VERSAO, AMBIENTE, "
                                     "DATA_VIGENCIA) VALUES (:C, :E, '55', :V, 'H', :D)"),
                      p);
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
            // The NF-e in typing has its key too: the sales side makes it when the invoice is written.
            const QString chaveNfe = chaveAcesso(e.uf, emissao, e.cnpj, "55", 1, numero);
            const double valor = 1250.0 * (numero % 7 + 1);
            const bool comChave = QLatin1String(sit) != QLatin1String("D");
            const int idDesta = idNfe;
            c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, "
                                     "DATA_EMISSAO, DATA_CRIACAO, VALOR_TOTAL, SITUACAO, EMITENTE, FORMA_EMISSAO, CHAVE_ACESSO) "
                                     "VALUES (:I, :E, 1, :N, '1', :D, :D, :V, :S, 0, 1, :K)"),
                      Params{{QStringLiteral("I"), idNfe++},
                             {QStringLiteral("E"), e.codigo},
                             {QStringLiteral("N"), numero},
                             {QStringLiteral("D"), QDateTime(emissao, QTime(9, 0))},
                             {QStringLiteral("V"), valor},
                             {QStringLiteral("S"), QString::fromLatin1(sit)},
                             {QStringLiteral("K"), chaveNfe}});
            visoesNFe(c, {idDesta, numero, e.codigo, chaveNfe, QDateTime(emissao, QTime(9, 0)), valor});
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

    // The plant's entry invoices tied to its own NF-e: the rural producer's cattle to the NF-e still in typing,
    // the cattle of the closed purchase to the authorised one, the packaging to the one in processing (the
    // e-Doc button of the list opens them).
    for (const auto &[fornecedor, situacao] : {std::pair{104, "D"}, {101, "A"}, {102, "P"}})
        c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = (SELECT MIN(ID_NOTA_FISCAL) FROM KORVA_NFE.NOTA_FISCAL "
                                 "WHERE CODIGO_EMPRESA = 1 AND SITUACAO = :S) WHERE CODIGO_EMPRESA = 1 AND CODIGO_FORNECEDOR = :F"),
                  Params{{QStringLiteral("S"), QString::fromLatin1(situacao)}, {QStringLiteral("F"), fornecedor}});
}

} // namespace korva::standins
