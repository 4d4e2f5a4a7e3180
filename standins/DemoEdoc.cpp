/*
 * Equips the demo companies with what the electronic-document consoles read: connection and
 * certificate parameters, and a small set of own documents in several situations. The entry point
 * reads companies 1 and 2, makes a certificate for each and writes its parameters, then inserts
 * the NF-e, CT-e, MDF-e and NFS-e and finally ties entry invoices to them. The order matters: the
 * view rows of an NF-e are written after its own row, its signed document is built from the values
 * those rows were given, and the CT-e and MDF-e in typing read the authorised NF-e back from the
 * database. Access keys tie the pieces together, since several columns are cut out of the key by
 * position. New ids come from the highest one stored, so the code counts on being the only writer
 * while it runs.
 */
#include "standins/DemoData.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/XmlSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <map>
#include <memory>
#include <utility>

namespace korva::standins {

using db::Params;

namespace {

// The document-manager server the launcher's stand-in answers at.
const char *const kHostGerenciador = "127.0.0.1";
constexpr int kPortaGerenciador = 18080;

// Twelve random bytes written as 24 lower-case hexadecimal characters, so the result needs no
// escaping in a file name or a parameter. Used whole as a password and cut to eight characters to
// make a file name distinct.
QString segredoAleatorio()
{
    unsigned char bytes[12];
    // RAND_bytes returns 1 only on success. On failure the buffer is not fit to use, so the
    // install stops here instead of going on with a predictable password.
    if (RAND_bytes(bytes, int(sizeof bytes)) != 1)
        throw db::DatabaseError(QStringLiteral("Não foi possível gerar a senha do certificado de demonstração."));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), int(sizeof bytes)).toHex());
}

// Where the demonstration certificate goes: beside an SQLite database file, else in the user's data folder.
QString pastaCertificados(db::Connection &c)
{
    const QString alvo = c.settings().target.trimmed();
    QString base;
    // An in-memory database, an empty target or a server database has no file of its own to sit
    // beside, hence the user's folder. A relative SQLite path is resolved against the working
    // directory by absolutePath.
    if (c.backend() == db::Backend::SQLite && alvo != QLatin1String(":memory:") && !alvo.isEmpty())
        base = QFileInfo(alvo).absolutePath();
    else
        base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Qt returns an empty string when the platform offers no writable location. Without this
    // fallback the folder would be created relative to the working directory.
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString pasta = QDir(base).filePath(QStringLiteral("certificados-demo"));
    // mkpath creates the missing parents too and also succeeds when the folder already exists, so
    // a second install reuses it.
    if (!QDir().mkpath(pasta))
        throw db::DatabaseError(QStringLiteral("Não foi possível criar a pasta dos certificados de demonstração: %1").arg(pasta));
    return pasta;
}

// Deleter shared by the unique_ptrs of geraCertificado, with one overload for each OpenSSL type
// held there. It lets the early throws release the key, the certificate and the PKCS#12 structure.
// A further OpenSSL type needs its own overload and its own free function.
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
    // Builds the exception and leaves the throw to the caller, so that each failing step reads as
    // a throw at its own place. The step's name ends up in parentheses after the file's path.
    const auto falha = [&arquivo](const char *passo) {
        return db::DatabaseError(QStringLiteral("Não foi possível gerar o certificado de demonstração %1 (%2).")
                                     .arg(arquivo, QString::fromLatin1(passo)));
    };
    std::unique_ptr<EVP_PKEY, LiberaOpenSsl> chave(EVP_RSA_gen(2048));
    std::unique_ptr<X509, LiberaOpenSsl> cert(X509_new());
    if (!chave || !cert)
        throw falha("chave");
    // X.509 counts versions from zero: the value 2 means a version 3 certificate.
    X509_set_version(cert.get(), 2);
    unsigned char serie[8];
    RAND_bytes(serie, int(sizeof serie));
    // With the top bit cleared the serial stays below 2^63, so DER encodes it in at most eight
    // bytes. With the bit set, a leading zero byte would be needed to keep the number positive.
    serie[0] &= 0x7f;
    BIGNUM *bn = BN_bin2bn(serie, int(sizeof serie), nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    // BN_to_ASN1_INTEGER has copied the value into the certificate's own serial field, so the big
    // number is still owned here and must be freed.
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    // The offset is in seconds from the present moment: 365 × 24 × 3600 = 31,536,000. The
    // certificate therefore expires a year after the install, and a demo database older than that
    // holds an expired one.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 365L * 24 * 3600);
    X509_set_pubkey(cert.get(), chave.get());
    // This pointer belongs to the certificate: the entries added through it change the certificate
    // directly, and it must not be freed here.
    X509_NAME *nome = X509_get_subject_name(cert.get());
    // Common name in the form used by Brazilian company certificates, the name and the CNPJ parted
    // by a colon. It is encoded as UTF-8 and added as MBSTRING_UTF8 below, so accents in the
    // company's name survive.
    const QByteArray cn = (razaoSocial.toUpper() + QLatin1Char(':') + cnpj).toUtf8();
    X509_NAME_add_entry_by_txt(nome, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("BR"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nome, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Certificado de demonstracao"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(cn.constData()), -1, -1, 0);
    // The issuer equal to the subject is what makes the certificate self-signed. The name is
    // copied at this point, so every subject entry has to be added before this call.
    X509_set_issuer_name(cert.get(), nome);
    // The signature covers all the fields set above. A field changed after this call would make it
    // invalid, so signing stays the last step on the certificate. The return value is the
    // signature's length, and zero means failure.
    if (X509_sign(cert.get(), chave.get(), EVP_sha256()) <= 0)
        throw falha("assinatura");
    const QByteArray pass = senha.toUtf8();
    // No further certificates are packed with it, and the zeros leave the encryption, the
    // iteration counts and the key usage at the library's defaults. The password has to be the one
    // later handed to Certificate::load.
    std::unique_ptr<PKCS12, LiberaOpenSsl> p12(
        PKCS12_create(pass.constData(), "Certificado de demonstracao", chave.get(), cert.get(), nullptr, 0, 0, 0, 0, 0));
    if (!p12)
        throw falha("PKCS#12");
    unsigned char *der = nullptr;
    // With a null output pointer OpenSSL allocates the buffer itself and returns its length, zero
    // or less on failure. The bytes are copied into a QByteArray before OPENSSL_free, as the
    // buffer is not Qt's to release.
    const int tamanho = i2d_PKCS12(p12.get(), &der);
    if (tamanho <= 0)
        throw falha("PKCS#12");
    const QByteArray dados(reinterpret_cast<const char *>(der), tamanho);
    OPENSSL_free(der);
    QFile f(arquivo);
    // The number of bytes written and the flush are both checked, because a full disk would
    // otherwise leave a truncated file that only fails later, when it is loaded. The QFile closes
    // on return, before the caller reads the certificate.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size() || !f.flush())
        throw falha("gravação");
    // The file holds the private key, so its permissions are reduced to reading and writing by the
    // owner.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// The check digit of an access key (modulo 11 over the first 43 digits, weights 2 to 9 from the right).
QChar digitoChave(const QString &chave43)
{
    // Walks the digits from the right with weights 2, 3 and so on up to 9, then 2 again. For the
    // short input "1234": 4×2 + 3×3 + 2×4 + 1×5 = 30, the remainder by 11 is 8 and the digit is 3.
    // The input must hold digits only, as digitValue gives -1 for any other character.
    int soma = 0;
    int peso = 2;
    for (int i = int(chave43.size()) - 1; i >= 0; --i) {
        soma += chave43[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    // The other remainders, 2 to 10, give digits from 9 down to 1.
    return QChar(u'0' + (resto < 2 ? 0 : 11 - resto));
}

// The access key of a document issued in the form `tpEmis` (1 normal, 4 EPEC contingency), its numeric code
// `codigo` when the document's text gives one (an MDF-e's is its id), else one made from the number.
QString chaveAcesso(int uf, const QDate &emissao, const QString &cnpj, const char *modelo, int serie, int numero, int tpEmis = 1, int codigo = -1)
{
    // Lays out 43 digits, counted from zero: state 0-1, year and month 2-5, CNPJ 6-19, model
    // 20-21, series 22-24, number 25-33, emission form 34, numeric code 35-42. Other functions cut
    // the key at these positions, so a change of width here breaks them. The CNPJ must come as 14
    // bare digits. Without a given code, number 1001 yields 1001 × 7 + 12345678 = 12352685; a
    // given code of 7 is padded to 00000007.
    const QString base = QStringLiteral("%1%2%3%4%5%6%7%8")
                             .arg(uf, 2, 10, QLatin1Char('0'))
                             .arg(emissao.toString(QStringLiteral("yyMM")), cnpj, QLatin1String(modelo))
                             .arg(serie, 3, 10, QLatin1Char('0'))
                             .arg(numero, 9, 10, QLatin1Char('0'))
                             .arg(tpEmis)
                             .arg(codigo >= 0 ? codigo % 100000000 : numero * 7 + 12345678 % 100000000, 8, 10, QLatin1Char('0'));
    // The check digit is computed over the finished 43 digits and becomes position 43, which
    // completes the key of 44.
    return base + digitoChave(base);
}

// Gives 1 for an empty table, thanks to the COALESCE. It reserves nothing: a second call before
// the insert returns the same id, and so would a call by another session. Table and column go into
// the SQL text as they stand, so callers must pass constants, never input.
int proximoId(db::Connection &c, const QString &tabela, const QString &coluna)
{
    return c.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(coluna, tabela)).toInt();
}

// Updates the company's parameter row, or inserts it when there is none. Each name in `colunas`
// serves both as column and as placeholder, so `valores` must hold a value under exactly that
// name, and a value whose name is not listed is not written. Columns left out keep their contents
// on an update, which lets two calls fill one row in turn.
void gravaParametros(db::Connection &c, int empresa, const Params &valores, const QStringList &colunas)
{
    Params p = valores;
    // Set on the copy, after the caller's values, so the company in the argument wins over one the
    // caller might have put there. The existence check, the update and the insert below all use it
    // as their key.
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
    // Filled by position at the calls in installDemoEdoc, so the order of the fields is part of
    // the contract: id, number, company, key, issue, value. The first three share one type, and
    // swapping them would compile without complaint.
    int id, numero, empresa;
    QString chave;
    QDateTime emissao;
    double valor;
};

// QString::number ignores the user's locale, so the separator is always a point and there are no
// thousands marks, as the fiscal XML needs: 2500 becomes "2500.00", and 25 with ten places
// "25.0000000000".
QString decimal(double v, int casas = 2)
{
    return QString::number(v, 'f', casas);
}

// Rounds a tax to whole cents before it is formatted, so that the amount is settled once and the
// header and the item show the same figure.
double centavos(double v)
{
    return double(qRound64(v * 100)) / 100;
}

// The reasons the consoles offer for a contingency (each as long as the authority asks of a justification).
QStringList motivosContingencia()
{
    // The parameter row stores these joined by semicolons, so a reason must not contain one. The
    // first is also the justification written on the invoice issued in contingency, which makes
    // the order matter.
    return {QString::fromUtf8("Falha de comunicação com a SEFAZ autorizadora"), QString::fromUtf8("Serviço de autorização da SEFAZ paralisado"),
            QString::fromUtf8("Problema técnico no servidor de emissão da empresa")};
}

// The first client of the state `uf` (its entity, name and tax number): the recipient of the companies' own documents.
db::ResultSet clienteDoEstado(db::Connection &c, const QString &uf)
{
    // Returns all the clients of the state, lowest entity code first, and the callers take row 0.
    // They read the columns by position (0 the entity, 1 the name, 2 the tax number), so new
    // columns belong at the end. The result is empty when the state has no client, which the
    // callers test.
    return c.query(QStringLiteral("SELECT ID_ENTIDADE, NOME, CPF_CNPJ FROM KORVA_VEN.ENTIDADE WHERE TIPO_ENTIDADE = 'C' AND UF = :U ORDER BY CODIGO_ENTIDADE"),
                   Params{{QStringLiteral("U"), uf}});
}

// The columns of the NF-e's text view that come from the invoice's own row (KORVA_NFE.NOTA_FISCAL), not from
// the sales side's table behind the view.
const QStringList &colunasDaNota()
{
    // Built once and shared. A column moved from the sales table to the invoice's own row has to
    // be added here, or the insert into NFE2_VENDA would name a column that belongs elsewhere.
    static const QStringList colunas = {QStringLiteral("CHAVE_ACESSO"), QStringLiteral("FORMA_EMISSAO"), QStringLiteral("DIGITO_CHAVE"),
                                        QStringLiteral("DATA_CONTINGENCIA"), QStringLiteral("JUSTIFICATIVA_CONTINGENCIA")};
    return colunas;
}

// The rows of the sales views for the NF-e `n`; the same values as the document's text carries them (XML-escaped),
// the view's columns by name, the item's prefixed "ITEM_" and the bill's "FAT_". Nothing when the company, its
// state's client or the carrier is missing.
QHash<QString, QString> visoesNFe(db::Connection &c, const NotaPropria &n)
{
    // The town is an inner join, so a company without one gives no row and the function ends
    // before it writes anything. The state is a left join because only its time zone is wanted and
    // that has a default. The columns are read by position further down.
    const db::ResultSet e = c.query(QStringLiteral(
        "SELECT E.RAZAO_SOCIAL, E.NOME_FANTASIA, E.CGC, E.INSCRICAO_ESTADUAL, E.UF, C.CODIGO_MUNICIPIO_IBGE, C.DESCRICAO, ES.FUSO_HORARIO "
        "FROM KORVA_FIS.EMPRESA E JOIN KORVA_FIN.CIDADE C ON C.ID_CIDADE = E.ID_CIDADE LEFT JOIN KORVA_MAT.ESTADO ES ON ES.UF = E.UF "
        "WHERE E.CODIGO_EMPRESA = :E"),
        Params{{QStringLiteral("E"), n.empresa}});
    if (e.isEmpty())
        return {};
    const QString uf = e.value(0, 4).toString();
    // The client of the company's own state, its town the company's.
    const db::ResultSet k = clienteDoEstado(c, uf);
    if (k.isEmpty())
        return {};
    // The plant's carrier takes the load (freight by the issuer).
    const db::ResultSet t = c.query(QStringLiteral("SELECT CGC, RAZAO_SOCIAL, PLACA_VEICULO, UF_PLACA FROM KORVA_VEN.TRANSPORTADORA ORDER BY SEQUENCIAL_TRANSPORTADORA"));
    // The last of the three checks. They all come before the first insert, so an incomplete
    // database gets no half-written invoice, and the caller recognises the case by the empty
    // result.
    if (t.isEmpty())
        return {};
    const QString fuso = e.value(0, 7).toString().isEmpty() ? QStringLiteral("-03:00") : e.value(0, 7).toString();
    const QString municipio = e.value(0, 5).toString();
    const QString cidade = e.value(0, 6).toString().toUpper();
    // The three taxes are taken on the full value, with no reduction of the base. For a value of
    // 2500.00 they are 300.00, 41.25 and 190.00.
    const double icms = centavos(n.valor * 0.12), pis = centavos(n.valor * 0.0165), cofins = centavos(n.valor * 0.076);
    // The unit price is fixed at 25.00 a kilo and the quantity follows from the value: 2500.00
    // gives 100 kg. The item's quantity, the weights and the volumes derive from it, so the price
    // here must agree with VALOR_UNITARIO in the item.
    const double quantidade = n.valor / 25.0;
    const QString email = QStringLiteral("nfe@cliente%1.com.br").arg(k.value(0, 0).toInt());
    // Builds the column list and the placeholders from the same pairs, so the two cannot drift
    // apart, and binds the values. The table and column names enter the SQL as text and must be
    // constants.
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
    // The issue time already carries the state's offset as text, with no conversion: the QDateTime
    // is taken as local wall time. autorizadaNaInstalacao splits this string again after its 19th
    // character.
    const QString hora = n.emissao.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + fuso;
    // One list serves two uses: filtered, it is the row of the sales table; whole, it supplies the
    // values for the document's text. Code, emission form and check digit are cut from the key at
    // positions 35-42, 34 and 43, so they cannot disagree with it. With 100 kg the load is four
    // volumes of 25 kg, and the gross weight, 4 % above the net, is 104.000.
    const QList<std::pair<QString, QVariant>> cabecalho = {
           {QStringLiteral("ID_NOTA"), n.id},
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
           {QStringLiteral("FORMA_EMISSAO"), n.chave.mid(34, 1)},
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
           {QStringLiteral("FORMA_PGTO_SEFAZ"), QStringLiteral("15")}};
    // The key, the emission form and the contingency are the invoice's own row's: the view presents them.
    QList<std::pair<QString, QVariant>> venda;
    // Only the insert goes without these columns. They remain in `cabecalho`, since the text built
    // from `campos` needs the key, its digit and the emission form too.
    for (const auto &coluna : cabecalho)
        if (!colunasDaNota().contains(coluna.first))
            venda.append(coluna);
    grava(QStringLiteral("KORVA_NFE.NFE2_VENDA"), venda);
    // Each invoice has a single item, so ten times the invoice's id plus one is free as long as
    // invoice ids are unique: invoice 12 has item 121. Base, total and taxes repeat the header's
    // figures, which therefore need no summing.
    const QList<std::pair<QString, QVariant>> item = {
           {QStringLiteral("ID_ITEM_NOTA"), n.id * 10 + 1},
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
           {QStringLiteral("VALOR_COFINS"), decimal(cofins)}};
    grava(QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"), item);
    // A single instalment for the whole value, due 28 days after the issue. Original and net value
    // are equal, as no discount is given.
    const QList<std::pair<QString, QVariant>> fatura = {
           {QStringLiteral("ID_NOTA_FISCAL"), n.id},
           {QStringLiteral("NFAT"), QString::number(n.numero)},
           {QStringLiteral("VORIG"), decimal(n.valor)},
           {QStringLiteral("VLIQ"), decimal(n.valor)},
           {QStringLiteral("NDUP"), QStringLiteral("001")},
           {QStringLiteral("DVENC"), n.emissao.date().addDays(28).toString(Qt::ISODate)},
           {QStringLiteral("VDUP"), decimal(n.valor)}};
    grava(QStringLiteral("KORVA_NFE.VW_FATURA2"), fatura);
    // The invoice's recipient and the address its documents are mailed to.
    c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = :K, NOME_DEST = :N, ID_MODELO_DOCUMENTO_EFD = "
                             "(SELECT MIN(ID_MODELO_DOCUMENTO_EFD) FROM KORVA_FIS.MODELO_DOCUMENTO_EFD WHERE CODIGO = '55') WHERE ID_NOTA_FISCAL = :I"),
              Params{{QStringLiteral("K"), k.value(0, 0)}, {QStringLiteral("N"), k.value(0, 1).toString().toUpper()}, {QStringLiteral("I"), n.id}});
    // The client of the state is the same for all of a company's invoices, so this function meets
    // it again and again. The check keeps it at one invoice address, and one that was already
    // there is left alone.
    if (c.query(QStringLiteral("SELECT 1 FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = :K AND TIPO_MAIL = 'FA'"), Params{{QStringLiteral("K"), k.value(0, 0)}})
            .isEmpty())
        c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                                 "VALUES ((SELECT COALESCE(MAX(ID_ENTIDADE_EMAIL), 0) + 1 FROM KORVA_VEN.ENTIDADE_EMAIL), :K, 'FA', :M)"),
                  Params{{QStringLiteral("K"), k.value(0, 0)}, {QStringLiteral("M"), email}});

    QHash<QString, QString> campos;
    // The prefixes keep names apart that occur in more than one list, such as VALOR_ICMS,
    // VALOR_PIS or ID_NOTA: without them the item's value would replace the header's. Values are
    // escaped here because fillDemoTemplate puts them into the XML as they stand.
    for (const auto &[prefixo, colunas] : {std::pair{QString(), &cabecalho}, {QStringLiteral("ITEM_"), &item}, {QStringLiteral("FAT_"), &fatura}})
        for (const auto &[nome, valor] : *colunas)
            campos.insert(prefixo + nome, valor.toString().toHtmlEscaped());
    // The item's ICMS tag is its origin and situation ("000": national, taxed in full); its order line, its number.
    const QString tag = campos.value(QStringLiteral("ITEM_TAG_ICMS"));
    campos.insert(QStringLiteral("ITEM_ORIG"), tag.left(1));
    campos.insert(QStringLiteral("ITEM_CST_ICMS"), tag.mid(1));
    // The item's number padded with zeros to six places: "1" becomes "000001".
    campos.insert(QStringLiteral("ITEM_NITEMPED"), campos.value(QStringLiteral("ITEM_NUMERO_ITEM")).rightJustified(6, QLatin1Char('0')));
    return campos;
}

// The application the demo's authority names in its answers.
const char *const kVersaoAutoridade = "KORVA-SEFAZ";

// Appends the offset and shifts nothing, so the time passed in must already be the wall time of
// that zone.
QString horaComFuso(const QDateTime &t, const QString &fuso)
{
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + fuso;
}

// What the module stores for one of the company's own NF-e the authority authorised, 72 seconds after its issue:
// the processed document (the NF-e of the views' values `campos`, signed with `certificado`, and its protocol), the
// protocol and the moment. When `cancelada`, also what its cancellation stores, two and a half hours after the
// issue: the processed event 110111, its protocol, its moment and the justification.
void autorizadaNaInstalacao(db::Connection &c, int idNota, const QHash<QString, QString> &campos, const fiscal::Certificate &certificado, bool cancelada)
{
    const QString chave = campos.value(QStringLiteral("CHAVE_ACESSO"));
    const QString dhEmi = campos.value(QStringLiteral("DATA_EMISSAOH"));
    // The wall time in the state's zone, which the text gives after it.
    const QDateTime emissao = QDateTime::fromString(dhEmi.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const QString fuso = dhEmi.mid(19);
    // The protocol has 15 digits: a 1, the state, the two-digit year and a serial of ten. Taking
    // the serial from the invoice's number keeps protocols distinct within a state and year for as
    // long as the numbers are, for instance 0000001003 for invoice 1003.
    const QString prefixo = QLatin1Char('1') + chave.left(2) + emissao.toString(QStringLiteral("yy"));
    const int numero = campos.value(QStringLiteral("NUMERO_NOTA")).toInt();
    const QString protocolo = prefixo + QStringLiteral("%1").arg(numero, 10, 10, QLatin1Char('0'));
    // The demo invoices are issued at 09:00:00, so this gives 09:01:12.
    const QDateTime autorizacao = emissao.addSecs(72);
    QHash<QString, QString> p = campos;
    p.insert(QStringLiteral("NPROT"), protocolo);
    p.insert(QStringLiteral("DHRECBTO"), horaComFuso(autorizacao, fuso));
    p.insert(QStringLiteral("VERAPLIC"), QLatin1String(kVersaoAutoridade));
    // The template is filled before the signature is made, because a signed value changed later
    // would no longer match its digest. The reference is the letters NFe followed by the key.
    // `campos` has no DIGVAL entry, so that placeholder is still in the text afterwards.
    QByteArray xml = fiscal::AssinarXml(fillDemoTemplate(":/standins/demo/nfe_propria.xml", p), QStringLiteral("NFe") + chave, certificado);
    // The protocol names the digest of the document it authorises.
    const qsizetype inicio = xml.indexOf("<DigestValue>") + 13;
    // Can only be done after the signing, when the digest exists. The start skips the 13
    // characters of the opening tag and the first DigestValue found is the one copied.
    xml.replace("{DIGVAL}", xml.mid(inicio, xml.indexOf("</DigestValue>", inicio) - inicio));
    Params nota;
    // The types are given explicitly for the XML, the protocol and the moment, so the binding does
    // not depend on what would be deduced from the value.
    nota.set(QStringLiteral("I"), idNota)
        .set(QStringLiteral("X"), QString::fromUtf8(xml), db::ParamType::String)
        .set(QStringLiteral("N"), protocolo, db::ParamType::String)
        .set(QStringLiteral("D"), autorizacao, db::ParamType::DateTime);
    c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :X, NUMERO_PROTOCOLO = :N, DATA_AUTORIZACAO = :D WHERE ID_NOTA_FISCAL = :I"),
              nota);
    // A cancelled invoice passes through the authorisation above as well and keeps its protocol:
    // the cancellation below quotes it.
    if (!cancelada)
        return;
    // 9000 seconds after an issue at 09:00:00 is 11:30:00, and the authority registers the event
    // four seconds later. The stored cancellation date is that of the registration.
    const QDateTime evento = emissao.addSecs(9000);
    const QDateTime registro = evento.addSecs(4);
    const QString justificativa = QStringLiteral("Pedido cancelado pelo cliente antes da saida da carga");
    // The leading 1 in the serial keeps this protocol apart from the authorisation's: invoice 1005
    // has 0000001005 for the one and 1000001005 for the other, both ten digits long.
    const QString protocoloCancelamento = prefixo + QStringLiteral("1%1").arg(numero, 9, 10, QLatin1Char('0'));
    // The event's reference is "ID", the event type 110111, the 44-digit key and the sequence 01,
    // 54 characters in all. The issuer's CNPJ and the state come out of the key itself, so they
    // cannot differ from it.
    const QByteArray cancelamento = fiscal::AssinarXml(fillDemoTemplate(":/standins/demo/cancelamento_nfe.xml",
                                                                        {{QStringLiteral("CHAVE"), chave},
                                                                         {QStringLiteral("CUF"), chave.left(2)},
                                                                         {QStringLiteral("CNPJ"), chave.mid(6, 14)},
                                                                         {QStringLiteral("DHEVENTO"), horaComFuso(evento, fuso)},
                                                                         {QStringLiteral("NPROT"), protocolo},
                                                                         {QStringLiteral("XJUST"), justificativa.toHtmlEscaped()},
                                                                         {QStringLiteral("VERAPLIC"), QLatin1String(kVersaoAutoridade)},
                                                                         {QStringLiteral("DHREGEVENTO"), horaComFuso(registro, fuso)},
                                                                         {QStringLiteral("NPROT_CANCELAMENTO"), protocoloCancelamento}}),
                                                       QStringLiteral("ID110111") + chave + QStringLiteral("01"), certificado);
    Params cancela;
    // The justification is stored plain here and escaped only inside the XML. Storing the escaped
    // form would show entities to whoever reads the column.
    cancela.set(QStringLiteral("I"), idNota)
        .set(QStringLiteral("X"), QString::fromUtf8(cancelamento), db::ParamType::String)
        .set(QStringLiteral("N"), protocoloCancelamento, db::ParamType::String)
        .set(QStringLiteral("D"), registro, db::ParamType::DateTime)
        .set(QStringLiteral("J"), justificativa, db::ParamType::String);
    c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET XML_CANCELAMENTO = :X, NUMERO_PROTOCOLO_CANCELAMENTO = :N, DATA_CANCELAMENTO = :D, "
                             "JUSTIFICATIVA_CANCELAMENTO = :J WHERE ID_NOTA_FISCAL = :I"),
              cancela);
}

// Inserts one row from name and value pairs, the names serving as columns and as placeholders.
// There is no check for an existing row: a repeated id is left to the database to refuse. Table
// and column names must be constants, as they become part of the statement.
void gravaLinha(db::Connection &c, const QString &tabela, const QList<std::pair<QString, QVariant>> &colunas)
{
    QStringList nomes, marcas;
    Params p;
    for (const auto &[nome, valor] : colunas) {
        nomes << nome;
        marcas << QLatin1Char(':') + nome;
        p.set(nome, valor);
    }
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(QLatin1String(", ")), marcas.join(QLatin1String(", "))), p);
}

// What the freight side's data view holds for the branch's CT-e in typing: its own truck takes the load of its
// authorised NF-e from the plant to the client of its state, in the next town; the client pays the freight
// (it is the taker, with its invoice e-mail); ICMS 00 at 12 % on the service; one service component, the
// cargo's weight, the truck and its driver.
void visoesCTe(db::Connection &c, int idCte, int empresa, const QString &chave, int numero, const QDateTime &emissao)
{
    const db::ResultSet e = c.query(QStringLiteral(
        "SELECT E.CGC, E.INSCRICAO_ESTADUAL, E.UF, C.CODIGO_MUNICIPIO_IBGE, C.DESCRICAO, COALESCE(ES.FUSO_HORARIO, '-03:00') "
        "FROM KORVA_FIS.EMPRESA E JOIN KORVA_FIN.CIDADE C ON C.ID_CIDADE = E.ID_CIDADE LEFT JOIN KORVA_MAT.ESTADO ES ON ES.UF = E.UF "
        "WHERE E.CODIGO_EMPRESA = :E"),
        Params{{QStringLiteral("E"), empresa}});
    // Needs the NF-e already inserted with situation A and its view rows written, since value,
    // weight and recipient come from the view. Of several authorised invoices the one with the
    // lowest id, row 0, is carried.
    const db::ResultSet nfe = c.query(QStringLiteral("SELECT N.CHAVE_ACESSO, N.ID_ENTIDADE_DEST, V.DEST_DOCUMENTO, V.DEST_NOME, V.DEST_IE, V.VALOR_NOTA, "
                                                     "V.PESO_BRUTO FROM KORVA_NFE.NOTA_FISCAL N JOIN KORVA_NFE.VW_NFE2 V ON V.ID_NOTA = N.ID_NOTA_FISCAL "
                                                     "WHERE N.CODIGO_EMPRESA = :E AND N.SITUACAO = 'A' ORDER BY N.ID_NOTA_FISCAL"),
                                      Params{{QStringLiteral("E"), empresa}});
    // Without a company or an authorised NF-e the CT-e stays as a bare row in typing: nothing of
    // the freight side is written, not even its closing mark.
    if (e.isEmpty() || nfe.isEmpty())
        return;
    const QString uf = e.value(0, 2).toString(), municipio = e.value(0, 3).toString(), cidade = e.value(0, 4).toString().toUpper();
    // The next town the load goes to: Anápolis for the branch in Goiás, Dourados for a plant in Mato Grosso do Sul.
    const bool go = uf == QLatin1String("GO");
    // Town code and town name are picked by the same test and have to be changed together. Any
    // state other than GO takes the second pair, so a company in a third state would need its own.
    const QString municipioFim = go ? QStringLiteral("5201108") : QStringLiteral("5003702");
    const QString cidadeFim = go ? QStringLiteral("ANAPOLIS") : QStringLiteral("DOURADOS");
    // The freight is a fixed amount, so the tax is 480.00 × 0.12 = 57.60. The single service
    // component inserted below carries the same amount and must go on adding up to it.
    const double frete = 480.00, icms = centavos(frete * 0.12);
    const QString cfop = QStringLiteral("5353");
    // The issue time goes in without an offset, which has its own column here, unlike in the
    // NF-e's header. The company's registration and address fill two groups of columns, 95 to 110
    // and 112 to 128, so a change of address has to be made in both. The cargo's value is read as
    // text and formatted again with two decimals.
    gravaLinha(c, QStringLiteral("KORVA_FIS.V_CTE"),
               {{QStringLiteral("ID_CTE"), idCte},
                {QStringLiteral("CODIGO_EMPRESA"), empresa},
                {QStringLiteral("VERSAO_MODAL"), QStringLiteral("4.00")},
                {QStringLiteral("CHAVE_ACESSO"), chave},
                {QStringLiteral("FUSO_HORARIO"), e.value(0, 5).toString()},
                {QStringLiteral("TIPO_CTE"), 0},
                {QStringLiteral("TIPO_SERVICO"), 0},
                {QStringLiteral("TOMADOR_PAPEL"), 3},
                {QStringLiteral("TOMADOR_ID_ENTIDADE"), nfe.value(0, 1)},
                {QStringLiteral("TIPO_AMBIENTE"), 2},
                {QStringLiteral("ICMS_SIMPLES_NACIONAL"), 0},
                {QStringLiteral("CST_ICMS"), QStringLiteral("00")},
                {QStringLiteral("VBC_ICMS"), decimal(frete)},
                {QStringLiteral("PICMS"), QStringLiteral("12.00")},
                {QStringLiteral("VICMS"), decimal(icms)},
                {QStringLiteral("REM_NAOCONTRIBUINTE_ICMS"), 0},
                {QStringLiteral("DEST_NAOCONTRIBUINTE_ICMS"), 0},
                {QStringLiteral("REGIME_TRIBUTARIO"), 3},
                {QStringLiteral("DHEMI_13"), emissao.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
                {QStringLiteral("CUF_5"), chave.left(2)},
                {QStringLiteral("CCT_6"), chave.mid(35, 8)},
                {QStringLiteral("CFOP_7"), cfop},
                {QStringLiteral("NATOP_8"), QStringLiteral("PRESTACAO DE SERVICO DE TRANSPORTE")},
                {QStringLiteral("MOD_10"), QStringLiteral("57")},
                {QStringLiteral("SERIE_11"), QStringLiteral("1")},
                {QStringLiteral("NCT_12"), QString::number(numero)},
                {QStringLiteral("TPIMP_14"), QStringLiteral("1")},
                {QStringLiteral("TPEMIS_15"), QStringLiteral("1")},
                {QStringLiteral("CDV_16"), chave.right(1)},
                {QStringLiteral("TPAMB_17"), QStringLiteral("2")},
                {QStringLiteral("TPCTE_18"), QStringLiteral("0")},
                {QStringLiteral("PROCEMI_19"), QStringLiteral("0")},
                {QStringLiteral("VERPROC_20"), QStringLiteral("KORVA 1.0")},
                {QStringLiteral("CMUNENV_672"), municipio},
                {QStringLiteral("XMUNENV_673"), cidade},
                {QStringLiteral("UFENV_674"), uf},
                {QStringLiteral("MODAL_25"), QStringLiteral("01")},
                {QStringLiteral("TPSERV_26"), QStringLiteral("0")},
                {QStringLiteral("CMUNINI_27"), municipio},
                {QStringLiteral("XMUNINI_28"), cidade},
                {QStringLiteral("UFINI_29"), uf},
                {QStringLiteral("CMUNFIM_30"), municipioFim},
                {QStringLiteral("XMUNFIM_31"), cidadeFim},
                {QStringLiteral("UFFIM_32"), uf},
                {QStringLiteral("RETIRA_33"), QStringLiteral("1")},
                {QStringLiteral("XOBS_87"), QStringLiteral("FRETE DE CARNE RESFRIADA EM VEICULO REFRIGERADO")},
                {QStringLiteral("CNPJ_95"), e.value(0, 0).toString()},
                {QStringLiteral("IE_96"), e.value(0, 1).toString()},
                {QStringLiteral("XNOME_97"), QStringLiteral("FRIGORIFICO SERRA ALTA LTDA")},
                {QStringLiteral("XFANT_98"), QStringLiteral("SERRA ALTA")},
                {QStringLiteral("XLGR_100"), QStringLiteral("RODOVIA BR 153")},
                {QStringLiteral("NRO_101"), QStringLiteral("KM 5")},
                {QStringLiteral("XBAIRRO_103"), QStringLiteral("DISTRITO INDUSTRIAL")},
                {QStringLiteral("CMUN_104"), municipio},
                {QStringLiteral("XMUN_105"), cidade},
                {QStringLiteral("CEP_106"), go ? QStringLiteral("74675090") : QStringLiteral("79108560")},
                {QStringLiteral("UF_107"), uf},
                {QStringLiteral("FONE_110"), go ? QStringLiteral("6233334444") : QStringLiteral("6733334444")},
                {QStringLiteral("CNPJ_112"), e.value(0, 0).toString()},
                {QStringLiteral("IE_114"), e.value(0, 1).toString()},
                {QStringLiteral("XNOME_115"), QStringLiteral("FRIGORIFICO SERRA ALTA LTDA")},
                {QStringLiteral("XLGR_119"), QStringLiteral("RODOVIA BR 153")},
                {QStringLiteral("NRO_120"), QStringLiteral("KM 5")},
                {QStringLiteral("XBAIRRO_122"), QStringLiteral("DISTRITO INDUSTRIAL")},
                {QStringLiteral("CMUN_123"), municipio},
                {QStringLiteral("XMUN_124"), cidade},
                {QStringLiteral("CEP_125"), go ? QStringLiteral("74675090") : QStringLiteral("79108560")},
                {QStringLiteral("UF_126"), uf},
                {QStringLiteral("CPAIS_127"), QStringLiteral("1058")},
                {QStringLiteral("XPAIS_128"), QStringLiteral("BRASIL")},
                {QStringLiteral("CNPJ_199"), nfe.value(0, 2).toString()},
                {QStringLiteral("IE_201"), nfe.value(0, 4).toString()},
                {QStringLiteral("XNOME_202"), nfe.value(0, 3).toString()},
                {QStringLiteral("XLGR_206"), QStringLiteral("AVENIDA BRASIL")},
                {QStringLiteral("NRO_207"), QStringLiteral("2000")},
                {QStringLiteral("XBAIRRO_209"), QStringLiteral("CENTRO")},
                {QStringLiteral("CMUN_210"), municipioFim},
                {QStringLiteral("XMUN_211"), cidadeFim},
                {QStringLiteral("CEP_212"), go ? QStringLiteral("75020010") : QStringLiteral("79800000")},
                {QStringLiteral("UF_213"), uf},
                {QStringLiteral("VTPREST_228"), decimal(frete)},
                {QStringLiteral("VREC_229"), decimal(frete)},
                {QStringLiteral("VCARGA_671"), decimal(nfe.value(0, 5).toString().toDouble())},
                {QStringLiteral("PROPRED_271"), QStringLiteral("CARNE BOVINA RESFRIADA")},
                {QStringLiteral("RNTRC_305"), QStringLiteral("45871236")},
                {QStringLiteral("XNOME_354"), QStringLiteral("JOSE APARECIDO DE SOUZA")},
                {QStringLiteral("CPF_355"), QStringLiteral("52998224725")}});
    // Repeats on the CT-e's own row what the view row says of type, modal version and taker, so
    // the two agree. The recipient of the goods and the taker are one entity, bound once and used
    // for both columns.
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET FECHADO = 1, VERSAO_MODAL = '4.00', TIPO_CTE = 0, TOMADOR_PAPEL = 3, FORMA_EMISSAO = 1, "
                             "DESTINATARIO_ID_ENTIDADE = :K, TOMADOR_ID_ENTIDADE = :K WHERE ID_CTE = :I"),
              Params{{QStringLiteral("K"), nfe.value(0, 1)}, {QStringLiteral("I"), idCte}});
    // The child rows take their ids from the parent's: CT-e 7 has 701 in each of its tables. That
    // leaves room for 99 rows per table before the range of the next CT-e begins.
    const int base = idCte * 100;
    gravaLinha(c, QStringLiteral("KORVA_FIS.CTE_DOCUMENTO"),
               {{QStringLiteral("ID_CTE_DOCUMENTO"), base + 1}, {QStringLiteral("ID_CTE"), idCte}, {QStringLiteral("MODELO"), 55},
                {QStringLiteral("CHAVE_ACESSO"), nfe.value(0, 0).toString()}});
    gravaLinha(c, QStringLiteral("KORVA_FIS.CTE_SERVICO_COMPONENTE"),
               {{QStringLiteral("ID_CTE_SERVICO_COMPONENTE"), base + 1}, {QStringLiteral("ID_CTE"), idCte},
                {QStringLiteral("NOME_MATERIAL"), QStringLiteral("FRETE PESO")}, {QStringLiteral("VALOR"), frete}});
    gravaLinha(c, QStringLiteral("KORVA_FIS.CTE_CARGA"),
               {{QStringLiteral("ID_CTE_CARGA"), base + 1}, {QStringLiteral("ID_CTE"), idCte}, {QStringLiteral("CODIGO_UNIDADE"), QStringLiteral("01")},
                {QStringLiteral("TIPO_MEDIDA"), QStringLiteral("PESO BRUTO")}, {QStringLiteral("QUANTIDADE"), nfe.value(0, 6).toString().toDouble()}});
    gravaLinha(c, QStringLiteral("KORVA_FIS.CTE_VEICULO"),
               {{QStringLiteral("ID_CTE_VEICULO"), base + 1}, {QStringLiteral("ID_CTE"), idCte}, {QStringLiteral("PLACA"), QStringLiteral("KGO4B21")},
                {QStringLiteral("CAPACIDADE_KG"), QStringLiteral("14000")}, {QStringLiteral("UF_PLACA"), uf},
                {QStringLiteral("TIPO_PROPRIEDADE_VEICULO"), QStringLiteral("P")}, {QStringLiteral("TIPO_RODADO"), QStringLiteral("03")}});
    gravaLinha(c, QStringLiteral("KORVA_FIS.CTE_MOTORISTA"),
               {{QStringLiteral("ID_CTE_MOTORISTA"), base + 1}, {QStringLiteral("ID_CTE"), idCte},
                {QStringLiteral("NOME"), QStringLiteral("JOSE APARECIDO DE SOUZA")}, {QStringLiteral("CPF"), QStringLiteral("529.982.247-25")}});
}

// The id of the town `ibge` in the register, added when the register lacks it.
int cidade(db::Connection &c, int ibge, const QString &nome, const QString &uf)
{
    // MIN always returns one row, holding null when the town is unknown, which is what the test
    // below looks for. When several rows share a code, the lowest id is taken.
    const QVariant id = c.scalar(QStringLiteral("SELECT MIN(ID_CIDADE) FROM KORVA_FIN.CIDADE WHERE CODIGO_MUNICIPIO_IBGE = :M"), Params{{QStringLiteral("M"), ibge}});
    if (!id.isNull())
        return id.toInt();
    const int novo = proximoId(c, QStringLiteral("KORVA_FIN.CIDADE"), QStringLiteral("ID_CIDADE"));
    gravaLinha(c, QStringLiteral("KORVA_FIN.CIDADE"),
               {{QStringLiteral("ID_CIDADE"), novo}, {QStringLiteral("DESCRICAO"), nome}, {QStringLiteral("UF"), uf}, {QStringLiteral("CODIGO_MUNICIPIO_IBGE"), ibge}});
    return novo;
}

// What the shipping side writes on the branch's MDF-e in typing: its own truck (own cargo) takes the load of its
// authorised NF-e from the plant to the client in the next town of the state; the chilled beef's NCM, the
// truck's seal, its driver and the issuer's own insurance of the cargo.
void visoesMDFe(db::Connection &c, int idMdfe, int empresa, const QString &chave, int numero, const QDateTime &emissao)
{
    const db::ResultSet e = c.query(QStringLiteral(
        "SELECT E.CGC, E.INSCRICAO_ESTADUAL, E.UF, C.CODIGO_MUNICIPIO_IBGE, C.DESCRICAO FROM KORVA_FIS.EMPRESA E "
        "JOIN KORVA_FIN.CIDADE C ON C.ID_CIDADE = E.ID_CIDADE WHERE E.CODIGO_EMPRESA = :E"),
        Params{{QStringLiteral("E"), empresa}});
    // The same choice of invoice as in the CT-e, the authorised one with the lowest id, so both
    // transport documents speak of one load.
    const db::ResultSet nfe = c.query(QStringLiteral("SELECT N.ID_NOTA_FISCAL, V.VALOR_NOTA, V.PESO_BRUTO FROM KORVA_NFE.NOTA_FISCAL N "
                                                     "JOIN KORVA_NFE.VW_NFE2 V ON V.ID_NOTA = N.ID_NOTA_FISCAL "
                                                     "WHERE N.CODIGO_EMPRESA = :E AND N.SITUACAO = 'A' ORDER BY N.ID_NOTA_FISCAL"),
                                      Params{{QStringLiteral("E"), empresa}});
    if (e.isEmpty() || nfe.isEmpty())
        return;
    const QString uf = e.value(0, 2).toString();
    const bool go = uf == QLatin1String("GO");
    // Looked up only after the early return, so a database without an authorised NF-e gets no new
    // town. The unloading town is stored as the register's id, which is why the row has to exist.
    const int destino = go ? cidade(c, 5201108, QStringLiteral("Anápolis"), uf) : cidade(c, 5003702, QStringLiteral("Dourados"), uf);
    // Each call adds a classification row of its own, without looking for one with the same code.
    // The id is used further down, when the manifest refers to it, so this insert must come before
    // that update.
    const int ncm = proximoId(c, QStringLiteral("KORVA_FIS.CLASSIFICACAO_FISCAL"), QStringLiteral("ID_CLASSIFICACAO_FISCAL"));
    gravaLinha(c, QStringLiteral("KORVA_FIS.CLASSIFICACAO_FISCAL"),
               {{QStringLiteral("ID_CLASSIFICACAO_FISCAL"), ncm}, {QStringLiteral("CODIGO_NCM"), QStringLiteral("0201.30.00")},
                {QStringLiteral("UNIDADE_TRIBUTAVEL"), QStringLiteral("KG")}});
    // The columns of the manifest's own row. The weight and the value are turned from the view's
    // text into numbers, and the state's numeric code and the check digit are cut from the key.
    // The NF-e total of 1 must match the single document inserted further down.
    const QList<std::pair<QString, QVariant>> colunas = {
        {QStringLiteral("CHAVE_ACESSO"), chave},
        {QStringLiteral("SITUACAO_FECHAMENTO"), QStringLiteral("F")},
        {QStringLiteral("MODELO_CODIGO_DOCUMENTO"), QStringLiteral("58")},
        {QStringLiteral("TIPO_AMBIENTE"), 2},
        {QStringLiteral("TIPO_EMITENTE"), 2},
        {QStringLiteral("DIGITO_CHAVE"), chave.right(1).toInt()},
        {QStringLiteral("MODAL"), 1},
        {QStringLiteral("DATA_HORA_EMISSAO"), emissao},
        {QStringLiteral("FORMA_EMISSAO"), 1},
        {QStringLiteral("PROCESSO_EMISSAO"), 0},
        {QStringLiteral("VERSAO_PROCESSO"), QStringLiteral("3.00")},
        {QStringLiteral("UF_INICIO"), uf},
        {QStringLiteral("UF_FIM"), uf},
        {QStringLiteral("EMITENTE_CNPJ"), e.value(0, 0).toString()},
        {QStringLiteral("EMITENTE_IE"), e.value(0, 1).toString()},
        {QStringLiteral("EMITENTE_NOME"), QStringLiteral("FRIGORIFICO SERRA ALTA LTDA")},
        {QStringLiteral("EMITENTE_FANTASIA"), QStringLiteral("SERRA ALTA")},
        {QStringLiteral("EMITENTE_LOGRADOURO"), QStringLiteral("RODOVIA BR 153")},
        {QStringLiteral("EMITENTE_NUMERO"), QStringLiteral("KM 5")},
        {QStringLiteral("EMITENTE_BAIRRO"), QStringLiteral("DISTRITO INDUSTRIAL")},
        {QStringLiteral("EMITENTE_MUNICIPIO_CODIGO"), e.value(0, 3).toInt()},
        {QStringLiteral("EMITENTE_MUNICIPIO"), e.value(0, 4).toString().toUpper()},
        {QStringLiteral("EMITENTE_CEP"), go ? QStringLiteral("74675-090") : QStringLiteral("79108-560")},
        {QStringLiteral("EMITENTE_UF"), uf},
        {QStringLiteral("EMITENTE_UF_CODIGO_IBGE"), chave.left(2).toInt()},
        {QStringLiteral("EMITENTE_FONE"), go ? QStringLiteral("6233334444") : QStringLiteral("6733334444")},
        {QStringLiteral("EMITENTE_EMAIL"), QStringLiteral("expedicao@serraalta.com.br")},
        {QStringLiteral("TOTAL_QUANTIDADE_CTE"), 0},
        {QStringLiteral("TOTAL_QUANTIDADE_CT"), 0},
        {QStringLiteral("TOTAL_QUANTIDADE_NFE"), 1},
        {QStringLiteral("TOTAL_QUANTIDADE_NF"), 0},
        {QStringLiteral("TOTAL_VALOR_MERCADORIA_TRANSP"), nfe.value(0, 1).toString().toDouble()},
        {QStringLiteral("CODIGO_UNIDADE_PESO"), QStringLiteral("01")},
        {QStringLiteral("TOTAL_PESO_BRUTO"), nfe.value(0, 2).toString().toDouble()},
        {QStringLiteral("INFORMACOES_COMPLEMENTARES"), QStringLiteral("CARGA REFRIGERADA")},
        {QStringLiteral("TIPO_CARGA"), 5},
        {QStringLiteral("PRODUTO_PREDOMINANTE"), QStringLiteral("CARNE BOVINA RESFRIADA")},
        {QStringLiteral("ID_CLASSIFICACAO_FISCAL"), ncm},
        {QStringLiteral("CEP_CARREGAMENTO"), go ? QStringLiteral("74675-090") : QStringLiteral("79108-560")},
        {QStringLiteral("CEP_DESCARREGAMENTO"), go ? QStringLiteral("75020-010") : QStringLiteral("79800-000")},
        {QStringLiteral("VEICULO1_CODIGO"), QStringLiteral("T01")},
        {QStringLiteral("VEICULO1_PLACA"), QStringLiteral("KGO4B21")},
        {QStringLiteral("VEICULO1_TARA"), 7200},
        {QStringLiteral("VEICULO1_CAPACIDADE_KG"), 14000},
        {QStringLiteral("VEICULO1_CAPACIDADE_M3"), 60},
        {QStringLiteral("VEICULO1_OUTRO_PROPRIETARIO"), 0},
        {QStringLiteral("VEICULO1_TIPO_RODADO"), 3},
        {QStringLiteral("VEICULO1_TIPO_CARROCERIA"), 2},
        {QStringLiteral("VEICULO1_UF"), uf},
        {QStringLiteral("USUARIO_CRIACAO"), QStringLiteral("EXPEDICAO")}};
    QStringList sets;
    Params p{{QStringLiteral("ID_MDFE"), idMdfe}};
    for (const auto &[nome, valor] : colunas) {
        sets << nome + QStringLiteral(" = :") + nome;
        p.set(nome, valor);
    }
    // An update and not an insert: the row was created with number, series, date and situation by
    // the caller, and this fills in the rest, the key included. If the id did not exist, nothing
    // would be written here.
    c.execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET %1 WHERE ID_MDFE = :ID_MDFE").arg(sets.join(QLatin1String(", "))), p);
    const int base = idMdfe * 100;
    // The place of loading is kept as the IBGE code and the name. The document row that follows
    // points to the unloading town by its id in the register instead, so the two columns cannot be
    // compared with each other.
    gravaLinha(c, QStringLiteral("KORVA_FIS.MDFE_LOCAL_CARREGAMENTO"),
               {{QStringLiteral("ID_MDFE_LOCAL_CARREGAMENTO"), base + 1}, {QStringLiteral("ID_MDFE"), idMdfe},
                {QStringLiteral("CODIGO_MUNICIPIO"), e.value(0, 3).toInt()}, {QStringLiteral("NOME_MUNICIPIO"), e.value(0, 4).toString().toUpper()}});
    gravaLinha(c, QStringLiteral("KORVA_FIS.MDFE_DOCUMENTO"),
               {{QStringLiteral("ID_MDFE_DOCUMENTO"), base + 1}, {QStringLiteral("ID_MDFE"), idMdfe}, {QStringLiteral("MODELO_TIPO"), 3},
                {QStringLiteral("ID_NOTA_FISCAL"), nfe.value(0, 0)}, {QStringLiteral("MUNICIPIO_DESCARREGAMENTO_ID"), destino}});
    gravaLinha(c, QStringLiteral("KORVA_FIS.MDFE_LACRE"),
               {{QStringLiteral("ID_MDFE_LACRE"), base + 1}, {QStringLiteral("ID_MDFE"), idMdfe}, {QStringLiteral("NUMERO_LACRE"), QStringLiteral("SA-%1").arg(numero)}});
    gravaLinha(c, QStringLiteral("KORVA_FIS.MDFE_MOTORISTA"),
               {{QStringLiteral("ID_MDFE_MOTORISTA"), base + 1}, {QStringLiteral("ID_MDFE"), idMdfe},
                {QStringLiteral("NOME"), QStringLiteral("JOSE APARECIDO DE SOUZA")}, {QStringLiteral("CPF"), QStringLiteral("52998224725")}});
    // Comes before its endorsement, which refers to it by the same id, base + 1. For MDF-e 3 both
    // rows have the id 301, each in its own table.
    gravaLinha(c, QStringLiteral("KORVA_FIS.MDFE_SEGURO"),
               {{QStringLiteral("ID_MDFE_SEGURO"), base + 1}, {QStringLiteral("ID_MDFE"), idMdfe}, {QStringLiteral("RESPONSAVEL_SEGURO"), 4},
                {QStringLiteral("CNPJ_RESPONSAVEL"), e.value(0, 0).toString()}, {QStringLiteral("NOME_SEGURADORA"), QStringLiteral("SEGURADORA CERRADO")},
                {QStringLiteral("CNPJ_SEGURADORA"), QStringLiteral("55666777000188")}, {QStringLiteral("NUMERO_APOLICE"), QStringLiteral("AP-2026-31")}});
    gravaLinha(c, QStringLiteral("KORVA_FIS.MDFE_SEGURO_AVERBACAO"),
               {{QStringLiteral("ID_MDFE_SEGURO_AVERBACAO"), base + 1}, {QStringLiteral("ID_MDFE_SEGURO"), base + 1},
                {QStringLiteral("NUMERO_AVERBACAO"), QStringLiteral("AV-%1").arg(numero)}});
}

} // namespace

// What the billing side writes for a company's NFS-e (its RPS) in typing: the slaughter of a client's cattle under
// contract, to the client of the company's state (its invoice e-mail), in the company's own town, with its outgoing
// note and two service items (ISS 2 % and 3 %; PIS 0.65 % and COFINS 3 % on each item), carried by the plant's
// carrier. The company's town is given its IBGE code and the company its municipal registration, which the RPS names.
void rpsEmDigitacao(db::Connection &c, int idNota, int empresa, int numero, const QDateTime &emissao)
{
    // The town is an inner join here as well: a company without one gets no RPS. Its name and code
    // are reused for the client's address, so issuer and recipient share the town.
    const db::ResultSet e = c.query(QStringLiteral("SELECT E.UF, E.ID_CIDADE, C.DESCRICAO, C.CODIGO_MUNICIPIO_IBGE FROM KORVA_FIS.EMPRESA E "
                                                   "JOIN KORVA_FIN.CIDADE C ON C.ID_CIDADE = E.ID_CIDADE WHERE E.CODIGO_EMPRESA = :E"),
                                    Params{{QStringLiteral("E"), empresa}});
    if (e.isEmpty())
        return;
    const QString uf = e.value(0, 0).toString();
    const db::ResultSet k = clienteDoEstado(c, uf);
    const QVariant transportadora = c.scalar(QStringLiteral("SELECT MIN(SEQUENCIAL_TRANSPORTADORA) FROM KORVA_VEN.TRANSPORTADORA"));
    // With no client in the state, nothing has been changed yet: company and town are only updated
    // below. A missing carrier does not stop the note, which is then written with a null one.
    if (k.isEmpty())
        return;
    // Only fills a gap: a code already in that column is kept.
    c.execute(QStringLiteral("UPDATE KORVA_FIN.CIDADE SET CODIGO_IBGE = CODIGO_MUNICIPIO_IBGE WHERE ID_CIDADE = :C AND CODIGO_IBGE IS NULL"),
              Params{{QStringLiteral("C"), e.value(0, 1)}});
    // The town's name is overwritten each time, while the municipal registration and the finance
    // e-mail are kept when the company has them. The registration made up here is 778899 plus the
    // company's code, 778900 for company 1.
    c.execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CIDADE = :N, INSCRICAO_MUNICIPAL = COALESCE(INSCRICAO_MUNICIPAL, :M), "
                             "EMAIL_FINANCEIRO = COALESCE(EMAIL_FINANCEIRO, 'financeiro@serraalta.com.br') WHERE CODIGO_EMPRESA = :E"),
              Params{{QStringLiteral("N"), e.value(0, 2).toString().toUpper()},
                     {QStringLiteral("M"), QStringLiteral("%1").arg(778899 + empresa)},
                     {QStringLiteral("E"), empresa}});
    // 20 × 95.00 = 1,900.00 slaughter and 8 × 45.00 = 360.00 boning.
    const struct
    {
        // The total is written out, not computed, so a new quantity or price has to be multiplied
        // by hand. The header's VALOR_TOTAL of 2260.00 is the sum of both items, 1900.00 + 360.00,
        // and must follow. The last field is the ISS rate in percent. The descriptions are read as
        // Latin-1, so plain ASCII is what fits here.
        int seq;
        double quantidade;
        const char *descricao;
        double unitario, total, iss;
    } itens[] = {{1, 20, "ABATE DE BOVINOS SOB CONTRATO", 95.00, 1900.00, 2}, {2, 8, "DESOSSA DE CARCACAS", 45.00, 360.00, 3}};
    // The species NFSE is what tells this row from an NF-e in the same table: the later search for
    // the branch's invoice in typing takes rows whose species is null. No access key is set.
    gravaLinha(c, QStringLiteral("KORVA_NFE.NOTA_FISCAL"),
               {{QStringLiteral("ID_NOTA_FISCAL"), idNota},
                {QStringLiteral("CODIGO_EMPRESA"), empresa},
                {QStringLiteral("TIPO_DOCUMENTO"), 1},
                {QStringLiteral("ESPECIE"), QStringLiteral("NFSE")},
                {QStringLiteral("NUMERO_DOCUMENTO"), numero},
                {QStringLiteral("SERIE"), QStringLiteral("1")},
                {QStringLiteral("DATA_EMISSAO"), emissao},
                {QStringLiteral("DATA_CRIACAO"), emissao},
                {QStringLiteral("VALOR_TOTAL"), 2260.00},
                {QStringLiteral("SITUACAO"), QStringLiteral("D")},
                {QStringLiteral("EMITENTE"), 0},
                {QStringLiteral("FORMA_EMISSAO"), 1},
                {QStringLiteral("ID_ENTIDADE_DEST"), k.value(0, 0)},
                {QStringLiteral("NOME_DEST"), k.value(0, 1).toString().toUpper()},
                {QStringLiteral("LOGRADOURO_DEST"), QStringLiteral("AVENIDA AFONSO PENA")},
                {QStringLiteral("NUMERO_DEST"), QStringLiteral("1500")},
                {QStringLiteral("BAIRRO_DEST"), QStringLiteral("CENTRO")},
                {QStringLiteral("MUNICIPIO_DEST"), e.value(0, 2).toString().toUpper()},
                {QStringLiteral("CODIGO_MUNICIPIO_DEST"), e.value(0, 3).toString()},
                {QStringLiteral("UF_DEST"), uf},
                {QStringLiteral("PAIS_DEST"), QStringLiteral("BRASIL")},
                {QStringLiteral("CEP_DEST"), uf == QLatin1String("MS") ? QStringLiteral("79002070") : QStringLiteral("74015010")},
                {QStringLiteral("TELEFONE_DEST"), QStringLiteral("6733215566")},
                {QStringLiteral("CNPJ_CPF_DEST"), k.value(0, 2).toString()},
                {QStringLiteral("INSCRICAO_ESTADUAL_DEST"), uf == QLatin1String("MS") ? QStringLiteral("283111112") : QStringLiteral("107111113")},
                {QStringLiteral("TIPO_DEST"), QStringLiteral("J")}});
    // The outgoing note carries the invoice's id, and the items carry the id of the outgoing note.
    // The inserts therefore run in this order: invoice, outgoing note, items.
    const int saida = proximoId(c, QStringLiteral("KORVA_MAT.NOTA_SAIDA"), QStringLiteral("SEQUENCIAL_NOTA_SAIDA"));
    gravaLinha(c, QStringLiteral("KORVA_MAT.NOTA_SAIDA"),
               {{QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), saida},
                {QStringLiteral("CODIGO_EMPRESA"), empresa},
                {QStringLiteral("NOTA_SAIDA"), numero},
                {QStringLiteral("SERIE"), QStringLiteral("1")},
                {QStringLiteral("ID_NOTA_FISCAL"), idNota},
                {QStringLiteral("CODIGO_ATIVIDADE_SERVICO"), QStringLiteral("0107")},
                {QStringLiteral("OBSERVACOES_CORPO"), QStringLiteral("SERVICO DE ABATE SOB CONTRATO")},
                {QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), transportadora}});
    // Read once and then counted up in the loop, which works as long as nothing else inserts items
    // in between.
    int item = proximoId(c, QStringLiteral("KORVA_MAT.ITEM_NOTA_SERVICO"), QStringLiteral("SEQUENCIAL_ITEM_NOTA_SERVICO"));
    for (const auto &i : itens)
        gravaLinha(c, QStringLiteral("KORVA_MAT.ITEM_NOTA_SERVICO"),
                   {{QStringLiteral("SEQUENCIAL_ITEM_NOTA_SERVICO"), item++},
                    {QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), saida},
                    {QStringLiteral("QUANTIDADE"), i.quantidade},
                    {QStringLiteral("DESCRICAO"), QString::fromLatin1(i.descricao)},
                    {QStringLiteral("VALOR_UNITARIO"), i.unitario},
                    {QStringLiteral("VALOR_TOTAL"), i.total},
                    {QStringLiteral("ALIQUOTA_ISSQN"), i.iss},
                    {QStringLiteral("BASE_PIS"), i.total},
                    {QStringLiteral("ALIQUOTA_PIS"), 0.65},
                    {QStringLiteral("BASE_COFINS"), i.total},
                    {QStringLiteral("ALIQUOTA_COFINS"), 3.0},
                    {QStringLiteral("PERCENTUAL_CSLL"), 0.0},
                    {QStringLiteral("PERCENTUAL_IRRF"), 0.0},
                    {QStringLiteral("PERCENTUAL_INSS"), 0.0},
                    {QStringLiteral("CFOP"), QStringLiteral("5933")}});
}

// A company that signs its NF-e, CT-e and MDF-e in process still sends its NFS-e (its RPS) to the document manager,
// which reaches the town hall: the manager's address, a login of the company's own in the demo's group and the
// answers' delimiter in its e-document parameters. The console it works in stays the native one.
void gerenciadorNFSeNativa(db::Connection &c, int empresa)
{
    // MENSAGEIRO is not among the columns, so the value that keeps the company on the native
    // console survives. The login carries the company's code, "demo-2" for company 2, and the
    // password is new for each install.
    gravaParametros(c, empresa,
                    Params{{QStringLiteral("EDOC_HOST"), QString::fromLatin1(kHostGerenciador)},
                           {QStringLiteral("EDOC_PORTA"), kPortaGerenciador},
                           {QStringLiteral("EDOC_GRUPO"), QStringLiteral("DEMO")},
                           {QStringLiteral("EDOC_USUARIO"), QStringLiteral("demo-%1").arg(empresa)},
                           {QStringLiteral("EDOC_SENHA"), segredoAleatorio()},
                           {QStringLiteral("EDOC_DELIMITADOR"), QStringLiteral("|")}},
                    {QStringLiteral("EDOC_HOST"), QStringLiteral("EDOC_PORTA"), QStringLiteral("EDOC_GRUPO"), QStringLiteral("EDOC_USUARIO"),
                     QStringLiteral("EDOC_SENHA"), QStringLiteral("EDOC_DELIMITADOR")});
}

// Works in four passes over the companies: certificates and connection, common parameters,
// documents, entry invoices. The later passes update rows that the earlier ones created, so they
// cannot be reordered. The documents are added without a check for existing ones: a second call
// would add another set under new ids, so the caller has to decide whether the database still
// needs them.
void installDemoEdoc(db::Connection &c)
{
    // What the passes need of a company. `uf` is the state's numeric code, which opens the access
    // keys, not its two letters. It comes from a left join, so a state missing from the register
    // leaves it at 0.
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
    // Without company 1 or 2 there is nothing to equip, and nothing has been written yet.
    if (empresas.isEmpty())
        return;

    // The plant works through the document-manager server; the branch issues in process, with a
    // certificate made for this database. Each company's past documents are signed with a certificate made at
    // install: the branch's own, and for the plant (whose documents the manager signs with the certificate it
    // holds, which the install does not have) one made only for that, not kept.
    std::map<int, fiscal::Certificate> assinantes;
    // Declared outside the loop so that the plant's certificate file outlives the loading and the
    // signing. Its destructor removes the folder with the file when the function ends, by a throw
    // as well.
    QTemporaryDir pastaAssinatura;
    for (const Empresa &e : empresas) {
        if (e.codigo == 1) {
            // Tested only when the plant is present, as the branch's file goes to a lasting
            // folder. A failed temporary folder would otherwise show up later as a file that
            // cannot be written.
            if (!pastaAssinatura.isValid())
                throw db::DatabaseError(QStringLiteral("Não foi possível criar a pasta temporária do certificado de demonstração."));
            const QString senha = segredoAleatorio();
            const QString arquivo = pastaAssinatura.filePath(QStringLiteral("assinatura.pfx"));
            geraCertificado(arquivo, senha, e.razao, e.cnpj);
            // Loaded at once and kept by company code, for the signing in the third pass. Every
            // company in the list gets an entry in one of the two branches, so the later lookup
            // with at() finds it.
            assinantes.emplace(e.codigo, fiscal::Certificate::load(arquivo, senha));
            const QStringList cols = {QStringLiteral("MENSAGEIRO"), QStringLiteral("EDOC_HOST"), QStringLiteral("EDOC_PORTA"),
                                      QStringLiteral("EDOC_GRUPO"), QStringLiteral("EDOC_USUARIO"), QStringLiteral("EDOC_SENHA"),
                                      QStringLiteral("EDOC_DELIMITADOR"), QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE")};
            // The manager's password is drawn separately and has nothing to do with the one that
            // protects the temporary certificate, which is stored nowhere.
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
            // The random part keeps databases that share a folder from overwriting each other's
            // certificate, as the CNPJ is the same in each demo. An overwritten file would no
            // longer open with the password the older database holds.
            const QString arquivo = QDir(pastaCertificados(c)).filePath(QStringLiteral("demo-%1-%2.pfx").arg(e.cnpj, segredoAleatorio().left(8)));
            geraCertificado(arquivo, senha, e.razao, e.cnpj);
            assinantes.emplace(e.codigo, fiscal::Certificate::load(arquivo, senha));
            const QStringList cols = {QStringLiteral("MENSAGEIRO"), QStringLiteral("TIPO_CERTIFICADO"), QStringLiteral("CAMINHO_CERTIFICADO"),
                                      QStringLiteral("SENHA_CERTIFICADO"), QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE")};
            // Path and password are stored so that the module can open the file when it signs.
            // Moving or deleting the file therefore breaks this database's issuing until the
            // parameters are changed.
            gravaParametros(c, e.codigo,
                            Params{{QStringLiteral("MENSAGEIRO"), QStringLiteral("N")},
                                   {QStringLiteral("TIPO_CERTIFICADO"), QStringLiteral("A1")},
                                   {QStringLiteral("CAMINHO_CERTIFICADO"), arquivo},
                                   {QStringLiteral("SENHA_CERTIFICADO"), senha},
                                   {QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE"), QStringLiteral("2")}},
                            cols);
            // Must come after the call above only in the sense that it adds to the same row: it
            // finds the row there and updates its own columns, leaving the certificate's
            // untouched.
            gerenciadorNFSeNativa(c, e.codigo);
        }
    }

    // Both companies issue NF-e (the sales parameter the consoles read), on layout 4.00, under the normal tax
    // regime, with the technical notes in force in homologation.
    for (const Empresa &e : empresas) {
        if (c.query(QStringLiteral("SELECT 1 FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E"), Params{{QStringLiteral("E"), e.codigo}}).isEmpty())
            c.execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (:E, 1)"), Params{{QStringLiteral("E"), e.codigo}});
        else
            c.execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 1 WHERE CODIGO_EMPRESA = :E"), Params{{QStringLiteral("E"), e.codigo}});
        // These updates, like the two on KORVA_NFE.PARAMETROS that follow, rely on rows already
        // being there. The parameter row was made by gravaParametros in the pass before; without
        // it they would change nothing and raise no error.
        c.execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 3, TIPO_PESSOA = 'J' WHERE CODIGO_EMPRESA = :E"),
                  Params{{QStringLiteral("E"), e.codigo}});
        // The reasons the consoles offer for a contingency (each as long as the authority asks of a justification).
        c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET VERSAO_XML = '4.00', EDOC_MOTIVOS_CONTINGENCIA = :M WHERE CODIGO_EMPRESA = :E"),
                  Params{{QStringLiteral("E"), e.codigo}, {QStringLiteral("M"), motivosContingencia().join(QLatin1Char(';'))}});
        // The CT-e layout it sends, and its own fiscal department as the technician the documents name.
        c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET VERSAO_CTE_MODAL = '4.00', CNPJ_RESP_TECNICO = :C, NOME_RESP_TECNICO = 'SETOR FISCAL', "
                                 "EMAIL_RESP_TECNICO = 'fiscal@serraalta.com.br', FONE_RESP_TECNICO = '6733334444' WHERE CODIGO_EMPRESA = :E"),
                  Params{{QStringLiteral("E"), e.codigo}, {QStringLiteral("C"), e.cnpj}});
        // Four rows for each company, one for each pair of note and version, since a note can be
        // in force in several versions. All start on the same date, the first of January 2022, so
        // they cover the demo's documents.
        for (const auto &[codigo, versao] : {std::pair{"2020.006", 1.00}, {"2020.006", 1.10}, {"2020.006", 1.20}, {"2020.005", 1.20}}) {
            Params p{{QStringLiteral("C"), QString::fromLatin1(codigo)}, {QStringLiteral("E"), e.codigo},
                     {QStringLiteral("D"), QDateTime(QDate(2022, 1, 1), QTime(0, 0))}};
            // Bound as a float explicitly, apart from the other values, because the version is a
            // number such as 1.10 and not a text.
            p.set(QStringLiteral("V"), versao, db::ParamType::Float);
            c.execute(QStringLiteral("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_TECNICO, CODIGO_EMPRESA, MODELO_DOCUMENTO, VERSAO, AMBIENTE, "
                                     "DATA_VIGENCIA) VALUES (:C, :E, '55', :V, 'H', :D)"),
                      p);
        }
    }

    // A few own documents of each company in each situation, so that the manager lists something.
    const QDate hoje = c.serverDateTime().date();
    // The three counters are read once and then advanced here alone. That of the NF-e also serves
    // the contingency invoice and the RPS, which live in the same table, so each new row there
    // must take its id from it.
    int idNfe = proximoId(c, QStringLiteral("KORVA_NFE.NOTA_FISCAL"), QStringLiteral("ID_NOTA_FISCAL"));
    int idCte = proximoId(c, QStringLiteral("KORVA_FIS.CTE"), QStringLiteral("ID_CTE"));
    int idMdfe = proximoId(c, QStringLiteral("KORVA_FIS.MDFE"), QStringLiteral("ID_MDFE"));
    for (const Empresa &e : empresas) {
        // The numbers run from 1001 to 1005 for the plant and from 2001 to 2005 for the branch,
        // one for each situation in the list below. The NF-e and the CT-e of one pass share the
        // number, the date and the situation.
        int numero = 1000 * e.codigo;
        int idCteDigitacao = 0;
        for (const char *sit : {"D", "P", "A", "G", "C"}) {
            ++numero;
            // In C++ the remainder takes the sign of the dividend: -1003 % 20 is -3, so invoice
            // 1003 is dated three days back. The offset lies between 0 and -19, which keeps the
            // dates out of the future.
            const QDate emissao = hoje.addDays(-numero % 20);
            if (QLatin1String(sit) == QLatin1String("D"))
                idCteDigitacao = idCte;
            // The NF-e in typing has its key too: the sales side makes it when the invoice is written.
            const QString chaveNfe = chaveAcesso(e.uf, emissao, e.cnpj, "55", 1, numero);
            // Spreads the values between 1250.00 and 8750.00 by the remainder by 7: 1001 gives
            // 1250.00, 1003 gives 3750.00 and 2001 gives 8750.00. Multiples of 1250 give round
            // weights at 25.00 a kilo.
            const double valor = 1250.0 * (numero % 7 + 1);
            const bool comChave = QLatin1String(sit) != QLatin1String("D");
            // Kept before the insert below advances the counter: the view rows and the signed
            // document must refer to this invoice, not to the next.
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
            // Must follow the insert, because it also updates the invoice's row with the recipient
            // and the model. The braces fill NotaPropria by position.
            const QHash<QString, QString> campos = visoesNFe(c, {idDesta, numero, e.codigo, chaveNfe, QDateTime(emissao, QTime(9, 0)), valor});
            const bool cancelada = QLatin1String(sit) == QLatin1String("C");
            // Only the authorised and the cancelled invoices get a signed document and a protocol.
            // An empty map means the views could not be written, and then there are no values to
            // fill the template with.
            if ((cancelada || QLatin1String(sit) == QLatin1String("A")) && !campos.isEmpty())
                autorizadaNaInstalacao(c, idDesta, campos, assinantes.at(e.codigo), cancelada);
            // The species of a CT-e the system issues, "CTe" (a manual one is "CT"), which the console's marks go by.
            c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, ESPECIE, DATA_EMISSAO, "
                                     "SITUACAO, CHAVE_ACESSO) VALUES (:I, :E, :N, '1', 'CTe', :D, :S, :K)"),
                      Params{{QStringLiteral("I"), idCte++},
                             {QStringLiteral("E"), e.codigo},
                             {QStringLiteral("N"), QString::number(numero)},
                             {QStringLiteral("D"), QDateTime(emissao, QTime(10, 0))},
                             {QStringLiteral("S"), QString::fromLatin1(sit)},
                             {QStringLiteral("K"), comChave ? QVariant(chaveAcesso(e.uf, emissao, e.cnpj, "57", 1, numero)) : QVariant()}});
        }
        // The branch, which issues in process, keeps one NF-e in typing for the day the authority is out: its key
        // made in the EPEC form, as the sales side makes it when the invoice is written in contingency.
        if (e.codigo != 1) {
            // The next number after the five of the loop, 2006 for the branch. Its value is 1250 ×
            // (2006 % 7 + 1) = 1250 × 5 = 6250.00.
            const int epec = 1000 * e.codigo + 6;
            const QDate emissao = hoje;
            // The 4 becomes digit 34 of the key, and visoesNFe reads the emission form from there.
            // It has to agree with the FORMA_EMISSAO of 4 in the insert below.
            const QString chaveEpec = chaveAcesso(e.uf, emissao, e.cnpj, "55", 1, epec, 4);
            const double valor = 1250.0 * (epec % 7 + 1);
            const int idDesta = idNfe;
            // Written in the contingency: its form, reason and moment of entry (its issue) on its row.
            c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, "
                                     "DATA_EMISSAO, DATA_CRIACAO, VALOR_TOTAL, SITUACAO, EMITENTE, FORMA_EMISSAO, CHAVE_ACESSO, "
                                     "JUSTIFICATIVA_CONTINGENCIA, DATA_CONTINGENCIA) VALUES (:I, :E, 1, :N, '1', :D, :D, :V, 'D', 0, 4, :K, :J, :D)"),
                      Params{{QStringLiteral("I"), idNfe++},
                             {QStringLiteral("E"), e.codigo},
                             {QStringLiteral("N"), epec},
                             {QStringLiteral("D"), QDateTime(emissao, QTime(9, 0))},
                             {QStringLiteral("V"), valor},
                             {QStringLiteral("K"), chaveEpec},
                             {QStringLiteral("J"), motivosContingencia().first()}});
            // The returned values are not needed: this invoice is still in typing, so there is
            // nothing to sign or to store as authorised.
            visoesNFe(c, {idDesta, epec, e.codigo, chaveEpec, QDateTime(emissao, QTime(9, 0)), valor});
        }
        // Each company's CT-e in typing carries the load of its authorised NF-e: the key the freight side made
        // when it was written, and the freight view's rows the text is built from.
        {
            // Read back from the row so that the key is made from the number and the date as
            // stored. The key contains the year and the month, so another date could give a key
            // that contradicts the document.
            const db::ResultSet cte = c.query(QStringLiteral("SELECT ID_CTE, NUMERO_DOCUMENTO, DATA_EMISSAO FROM KORVA_FIS.CTE WHERE ID_CTE = :I"),
                                              Params{{QStringLiteral("I"), idCteDigitacao}});
            if (!cte.isEmpty()) {
                const QDateTime quando = cte.value(0, 2).toDateTime();
                const int numeroCte = cte.value(0, 1).toInt();
                const QString chaveCte = chaveAcesso(e.uf, quando.date(), e.cnpj, "57", 1, numeroCte);
                c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET CHAVE_ACESSO = :K WHERE ID_CTE = :I"),
                          Params{{QStringLiteral("K"), chaveCte}, {QStringLiteral("I"), cte.value(0, 0)}});
                // Runs after the loop on purpose: the typed CT-e is the first one inserted, while
                // the authorised NF-e it carries is the third.
                visoesCTe(c, cte.value(0, 0).toInt(), e.codigo, chaveCte, numeroCte, quando);
            }
        }
        // The MDF-e number their own series from the same start, 1001 to 1005. Nothing clashes, as
        // they have a separate table and another model in the key.
        numero = 1000 * e.codigo;
        int idMdfeDigitacao = 0;
        for (const char *sit : {"D", "P", "A", "C", "E"}) {
            ++numero;
            // Works like the NF-e's date, with a range of ten days: 1005 is dated five days back.
            const QDate emissao = hoje.addDays(-numero % 10);
            if (QLatin1String(sit) == QLatin1String("D"))
                idMdfeDigitacao = idMdfe;
            // In typing the key is left null for now. It is made after the loop, because its
            // numeric code comes from the manifest's id and not from its number.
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
        // Each company's MDF-e in typing, with the key the shipping side made when it was written and its load.
        if (idMdfeDigitacao) {
            // The guard above can use 0 for "none", because the ids start at 1 even in an empty
            // table.
            const db::ResultSet m = c.query(QStringLiteral("SELECT NUMERO_MDFE, DATA_EMISSAO FROM KORVA_FIS.MDFE WHERE ID_MDFE = :I"),
                                            Params{{QStringLiteral("I"), idMdfeDigitacao}});
            const int numeroMdfe = m.value(0, 0).toInt();
            const QDateTime quando = m.value(0, 1).toDateTime();
            // The last argument makes the manifest's id the eight-digit code in the key: id 1
            // becomes 00000001. The explicit 1 before it is the normal emission form, named only
            // to reach that argument.
            visoesMDFe(c, idMdfeDigitacao, e.codigo, chaveAcesso(e.uf, quando.date(), e.cnpj, "58", 1, numeroMdfe, 1, idMdfeDigitacao), numeroMdfe,
                       quando);
        }
        // Each company's NFS-e (its RPS) in typing, of today.
        rpsEmDigitacao(c, idNfe++, e.codigo, 1000 * e.codigo + 51, QDateTime(hoje, QTime(8, 30)));
    }

    // The plant's entry invoices tied to its own NF-e: the rural producer's cattle to the NF-e still in typing,
    // the cattle of the closed purchase to the authorised one, the packaging to the one in processing (the
    // e-Doc button of the list opens them).
    // The branch, which issues in process, bought cattle of the rural producer too (today, open), three times: its
    // own NF-e of the first purchase is the branch's NF-e still in typing, of the second the one it sent before the
    // day began and left in processing, of the third the one it wrote in the EPEC contingency; so that the e-Doc
    // button of each opens the native console on it (to send it, to resolve it, to send it in EPEC).
    for (const Empresa &e : empresas) {
        if (e.codigo == 1)
            continue;
        // Each condition is a fixed piece of SQL placed into the search below, so nothing from
        // outside may be put here. The emission form separates the two invoices in typing, the
        // normal one and the contingency one. The numbers 91 to 93 are those of the entry
        // invoices, not of the NF-e.
        const struct
        {
            int numero;
            const char *condicao;
            QTime hora;
        } compras[] = {{91, "SITUACAO = 'D' AND FORMA_EMISSAO = 1", QTime(7, 30)},
                       {92, "SITUACAO = 'P'", QTime(7, 40)},
                       {93, "SITUACAO = 'D' AND FORMA_EMISSAO = 4", QTime(7, 50)}};
        for (const auto &compra : compras) {
            // The test on the species leaves out the RPS, which is also in typing with emission
            // form 1. MIN takes the lowest id of the matches and returns null when there is none.
            const QVariant nfe = c.scalar(QStringLiteral("SELECT MIN(ID_NOTA_FISCAL) FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = :E AND "
                                                         "ESPECIE IS NULL AND %1").arg(QLatin1String(compra.condicao)),
                                          Params{{QStringLiteral("E"), e.codigo}});
            const Params porNota{{QStringLiteral("E"), e.codigo}, {QStringLiteral("N"), compra.numero}};
            // Skips a purchase whose NF-e is missing, as the link is its whole point, and one
            // already entered for this supplier and number, so it is not entered twice.
            if (nfe.isNull() ||
                !c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = :E AND CODIGO_FORNECEDOR = 104 AND NOTA_ENTRADA = :N"), porNota)
                     .isEmpty())
                continue;
            const QDateTime emissao(hoje, compra.hora);
            // The ids come from the table's own sequences and not from the highest value, so later
            // entries that draw on the same sequences do not collide with these.
            gravaLinha(c, QStringLiteral("KORVA_MAT.NOTA_ENTRADA"),
                       {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA"))},
                        {QStringLiteral("SENHA"), c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_SENHA_NOTA"))},
                        {QStringLiteral("CODIGO_EMPRESA"), e.codigo},
                        {QStringLiteral("CODIGO_FORNECEDOR"), 104},
                        {QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), 1},
                        {QStringLiteral("NOTA_ENTRADA"), compra.numero},
                        {QStringLiteral("SERIE"), QStringLiteral("1")},
                        {QStringLiteral("ESPECIE"), QStringLiteral("NFP")},
                        {QStringLiteral("ID_MODELO_DOCUMENTO_EFD"), 3},
                        {QStringLiteral("DATA_EMISSAO"), emissao},
                        {QStringLiteral("DATA_ENTRADA"), emissao},
                        {QStringLiteral("DATA_CRIACAO"), emissao},
                        {QStringLiteral("ORIGEM"), QStringLiteral("M")},
                        {QStringLiteral("SITUACAO"), QStringLiteral("A")},
                        {QStringLiteral("TOTAL_PRODUTOS"), 28750.00},
                        {QStringLiteral("VALOR_TOTAL"), 28750.00},
                        {QStringLiteral("CODIGO_INDICE"), 1},
                        {QStringLiteral("ID_NOTA_FISCAL"), nfe}});
        }
    }
    // Runs last because it looks the NF-e up by situation. For supplier 104 it takes the plant's
    // lowest id in typing: of this run's rows that is the NF-e, since the RPS was inserted after
    // it. All of that supplier's entry invoices at company 1 get the link, and when no NF-e
    // matches, the subquery gives null and clears it.
    for (const auto &[fornecedor, situacao] : {std::pair{104, "D"}, {101, "A"}, {102, "P"}})
        c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = (SELECT MIN(ID_NOTA_FISCAL) FROM KORVA_NFE.NOTA_FISCAL "
                                 "WHERE CODIGO_EMPRESA = 1 AND SITUACAO = :S) WHERE CODIGO_EMPRESA = 1 AND CODIGO_FORNECEDOR = :F"),
                  Params{{QStringLiteral("S"), QString::fromLatin1(situacao)}, {QStringLiteral("F"), fornecedor}});
}

} // namespace korva::standins
