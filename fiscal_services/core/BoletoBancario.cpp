#include "fiscal_services/core/BoletoBancario.h"

#include "globals/U_Strings.h"

#include <QSet>

#include <cmath>

namespace korva::fiscal_services {

using korva::globals::CalculaDVModulo;
using korva::globals::DigitoModulo11;
using korva::globals::PreencheZerosEsquerda;
using korva::globals::SomenteNumeros;

namespace {

const QDate kBaseFator(1997, 10, 7);
const QDate kReinicioFator(2025, 2, 22);

// A field of the account as the bank's layout takes it: its digits, zeros on the left up to `largura`.
// Zeros on the left beyond the width are dropped; any other excess, or no digit at all, is refused.
QString numero(const QString &texto, int largura, const QString &rotulo, const QString &banco)
{
    QString d = SomenteNumeros(texto);
    if (d.isEmpty())
        throw BoletoError(QStringLiteral("Informe %1 da conta de cobrança do boleto do banco %2.").arg(rotulo, banco));
    while (d.size() > largura && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    if (d.size() > largura)
        throw BoletoError(QStringLiteral("%1 (%2) tem mais de %3 dígitos, o que o boleto do banco %4 não comporta.")
                              .arg(rotulo.left(1).toUpper() + rotulo.mid(1), d)
                              .arg(largura)
                              .arg(banco));
    return PreencheZerosEsquerda(d, largura);
}

// The same for a field that may be empty (it is then all zeros).
QString numeroOpcional(const QString &texto, int largura, const QString &rotulo, const QString &banco)
{
    return SomenteNumeros(texto).isEmpty() ? QString(largura, QLatin1Char('0')) : numero(texto, largura, rotulo, banco);
}

QString comDigito(const QString &numero, const QString &digito)
{
    return digito.trimmed().isEmpty() ? numero : numero + QLatin1Char('-') + digito.trimmed();
}

QString dv(int d)
{
    return QString::number(d);
}

// The digits of a code without the zeros on its left: what the code is worth.
QString significativos(const QString &texto)
{
    QString d = SomenteNumeros(texto);
    while (d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    return d;
}

struct Livre
{
    QString campo;
    QString nossoNumero;
    QString agenciaCodigo;
};

// Bradesco (and the banks that issue in its layout): agency (4), wallet (2), nosso número (11), account (7),
// "0". The nosso número's digit is modulus 11 with weights 2 to 7 over wallet and number: "P" for remainder 1.
Livre bradesco(const DadosBoleto &d, const QString &banco)
{
    const ContaBoleto &c = d.conta;
    const QString agencia = numero(c.agencia, 4, QStringLiteral("a agência"), banco);
    const QString carteira = numero(c.carteira, 2, QStringLiteral("a carteira"), banco);
    const QString nn = numero(d.nossoNumero, 11, QStringLiteral("o nosso número"), banco);
    const QString conta = numero(c.conta, 7, QStringLiteral("a conta"), banco);
    const int resto = DigitoModulo11(carteira + nn, 7, true).toInt();
    const QString digito = resto == 0 ? QStringLiteral("0") : resto == 1 ? QStringLiteral("P") : dv(11 - resto);
    return {agencia + carteira + nn + conta + QLatin1Char('0'), carteira + QLatin1Char('/') + nn + QLatin1Char('-') + digito,
            comDigito(agencia, c.digitoAgencia) + QLatin1Char('/') + comDigito(conta, c.digitoConta)};
}

// Banco do Brasil by the size of the convênio: of 7 digits, "000000", the 17-digit nosso número (convênio and
// a 10-digit sequence) and the wallet; of 4 or 6, the 11-digit nosso número (convênio and sequence), agency
// (4), account (8) and wallet. The 11-digit number is printed with its modulus 11 digit (weights 9 to 2
// from the right, the remainder itself, "X" for 10). A convênio of 6 with a free nosso número of 17 digits
// (service "21"): the convênio, the 17 digits as they stand and "21".
Livre bancoDoBrasil(const DadosBoleto &d, const QString &banco)
{
    const ContaBoleto &c = d.conta;
    const QString convenio = SomenteNumeros(c.codigoConvenio);
    // The convênio is the account's; a nosso número is never read as one.
    if (convenio.isEmpty())
        throw BoletoError(QStringLiteral("Informe o convênio do Banco do Brasil (Código Empresa Banco) da conta de cobrança: sem ele o boleto "
                                         "não pode ser gerado."));
    const QString agencia = numero(c.agencia, 4, QStringLiteral("a agência"), banco);
    const QString contaImpressa = comDigito(SomenteNumeros(c.conta), c.digitoConta);
    const QString seq = SomenteNumeros(d.nossoNumero);
    const QString agCodigo = comDigito(agencia, c.digitoAgencia) + QLatin1Char('/') + contaImpressa;
    if (convenio.size() == 6 && seq.size() == 17)
        return {convenio + seq + QStringLiteral("21"), seq, agCodigo};
    const QString carteira = numero(c.carteira, 2, QStringLiteral("a carteira"), banco);
    auto completo = [&](int tamanho) -> QString {
        // A number that already carries the convênio is taken as it is.
        if (seq.size() == tamanho && seq.startsWith(convenio))
            return seq;
        const int largura = tamanho - int(convenio.size());
        QString s = seq;
        while (s.size() > largura && s.startsWith(QLatin1Char('0')))
            s.remove(0, 1);
        if (convenio.size() == 6 && s.size() > largura)
            throw BoletoError(QStringLiteral("O nosso número (%1) não serve ao convênio de 6 dígitos do Banco do Brasil: ele leva até 5 "
                                             "dígitos (nosso número de 11 com o convênio) ou 17 (nosso número livre).")
                                  .arg(seq));
        return convenio + numero(seq, largura, QStringLiteral("o nosso número"), banco);
    };
    if (convenio.size() == 7) {
        const QString nn = completo(17);
        return {QStringLiteral("000000") + nn + carteira, nn, agCodigo};
    }
    if (convenio.size() == 4 || convenio.size() == 6) {
        const QString nn = completo(11);
        const QString conta = numero(c.conta, 8, QStringLiteral("a conta"), banco);
        int soma = 0;
        int peso = 9;
        for (qsizetype i = nn.size() - 1; i >= 0; --i) {
            soma += nn[i].digitValue() * peso;
            peso = peso == 2 ? 9 : peso - 1;
        }
        const int resto = soma % 11;
        return {nn + agencia + conta + carteira, nn + QLatin1Char('-') + (resto == 10 ? QStringLiteral("X") : dv(resto)), agCodigo};
    }
    throw BoletoError(QStringLiteral("O convênio do Banco do Brasil (%1) deve ter 4, 6 ou 7 dígitos.").arg(c.codigoConvenio.trimmed()));
}

// Santander: "9", the beneficiary code (7), the nosso número (12) and its modulus 11 digit, "0" and the
// wallet (3).
Livre santander(const DadosBoleto &d, const QString &banco)
{
    const ContaBoleto &c = d.conta;
    const QString cedente = numero(c.codigoCedente, 7, QStringLiteral("o código do beneficiário"), banco);
    const QString nn = numero(d.nossoNumero, 12, QStringLiteral("o nosso número"), banco);
    const QString carteira = numero(c.carteira, 3, QStringLiteral("a carteira"), banco);
    const QString digito = dv(CalculaDVModulo(nn, 11));
    return {QStringLiteral("9") + cedente + nn + digito + QLatin1Char('0') + carteira, nn + QLatin1Char('-') + digito,
            numero(c.agencia, 4, QStringLiteral("a agência"), banco) + QLatin1Char('/') + cedente};
}

// Caixa, in its SIGCB layout: the beneficiary code (6 digits and its modulus 11 digit, or 7 digits), then
// the 17-digit nosso número in pieces: digits 3-5, the first (1 registered, 2 without registration), 6-8,
// the second (4: the beneficiary issues), 9-17; the 24 digits close with their own modulus 11 digit. The
// older layouts (a beneficiary code of operation and account, a nosso número of another type) are refused:
// their boletos would carry a code the bank does not read.
Livre caixa(const DadosBoleto &d, const QString &banco)
{
    const ContaBoleto &c = d.conta;
    if (significativos(c.codigoCedente).size() > 7)
        throw BoletoError(QStringLiteral("O código do beneficiário da Caixa (%1) é do leiaute antigo (SICOB/SINCO), que não é gerado: o "
                                         "boleto da Caixa sai no leiaute SIGCB, com o código do beneficiário de 6 ou 7 dígitos.")
                              .arg(c.codigoCedente.trimmed()));
    QString cedente;
    QString cedenteImpresso;
    if (c.cedente7posicoes) {
        cedente = numero(c.codigoCedente, 7, QStringLiteral("o código do beneficiário"), banco);
        cedenteImpresso = cedente;
    } else {
        const QString codigo = numero(c.codigoCedente, 6, QStringLiteral("o código do beneficiário"), banco);
        cedente = codigo + dv(CalculaDVModulo(codigo, 11));
        cedenteImpresso = codigo + QLatin1Char('-') + cedente.right(1);
    }
    QString nn = SomenteNumeros(d.nossoNumero);
    if (nn.size() != 17)
        nn = QString(c.cobrancaRegistrada == 0 ? QStringLiteral("24") : QStringLiteral("14")) + numero(nn, 15, QStringLiteral("o nosso número"), banco);
    else if ((nn[0] != QLatin1Char('1') && nn[0] != QLatin1Char('2')) || nn[1] != QLatin1Char('4'))
        throw BoletoError(QStringLiteral("O nosso número da Caixa (%1) não é do leiaute SIGCB (17 dígitos começando por 14, registrada, "
                                         "ou 24, sem registro): o boleto não pode ser gerado.")
                              .arg(nn));
    const QString livre = cedente + nn.mid(2, 3) + nn.mid(0, 1) + nn.mid(5, 3) + nn.mid(1, 1) + nn.mid(8, 9);
    return {livre + dv(CalculaDVModulo(livre, 11)), nn + QLatin1Char('-') + dv(CalculaDVModulo(nn, 11)),
            numero(c.agencia, 4, QStringLiteral("a agência"), banco) + QLatin1Char('/') + cedenteImpresso};
}

// Itaú: wallet (3), nosso número (8), its modulus 10 digit (over agency, account, wallet and number; over
// wallet and number alone for the wallets 126, 131, 146 and 150), agency (4), account (5), the account's
// modulus 10 digit (over agency and account), "000". The wallets with "seu número" (107, 122, 142, 143, 196
// and 198): wallet (3), nosso número (8), the document number (7), the client code (5), the modulus 10
// digit of those 23 digits, "0".
Livre itau(const DadosBoleto &d, const QString &banco)
{
    const ContaBoleto &c = d.conta;
    const QString carteira = numero(c.carteira, 3, QStringLiteral("a carteira"), banco);
    const QString nn = numero(d.nossoNumero, 8, QStringLiteral("o nosso número"), banco);
    const QString agencia = numero(c.agencia, 4, QStringLiteral("a agência"), banco);
    const QString conta = numero(c.conta, 5, QStringLiteral("a conta"), banco);
    static const QSet<QString> semConta{QStringLiteral("126"), QStringLiteral("131"), QStringLiteral("146"), QStringLiteral("150")};
    static const QSet<QString> seuNumero{QStringLiteral("107"), QStringLiteral("122"), QStringLiteral("142"),
                                         QStringLiteral("143"), QStringLiteral("196"), QStringLiteral("198")};
    const QString dac = dv(CalculaDVModulo(semConta.contains(carteira) ? QString(carteira + nn) : QString(agencia + conta + carteira + nn), 10));
    const QString dacConta = dv(CalculaDVModulo(agencia + conta, 10));
    const QString impresso = carteira + QLatin1Char('/') + nn + QLatin1Char('-') + dac;
    const QString agCodigo = agencia + QLatin1Char('/') + conta + QLatin1Char('-') + dacConta;
    if (seuNumero.contains(carteira)) {
        if (SomenteNumeros(d.numeroDocumento).isEmpty())
            throw BoletoError(QStringLiteral("Informe o número do documento do título: a carteira %1 do Itaú o leva no código de barras (seu número).")
                                  .arg(carteira));
        const QString documento = numero(d.numeroDocumento, 7, QStringLiteral("o número do documento (seu número)"), banco);
        const QString cliente = numero(c.codigoCedente, 5, QStringLiteral("o código do cliente"), banco);
        const QString base = carteira + nn + documento + cliente;
        return {base + dv(CalculaDVModulo(base, 10)) + QLatin1Char('0'), impresso, agCodigo};
    }
    return {carteira + nn + dac + agencia + conta + dacConta + QStringLiteral("000"), impresso, agCodigo};
}

// HSBC. Without registration (CNR): beneficiary code (7), nosso número (13), the due date as day of the
// year and last digit of the year (4), "2"; the number is printed with its modulus 11 digit, the identifier
// "4" (with due date) and a second digit over the sum of that number, the code and the due date (ddmmyy).
// Registered (CSB): nosso número (10) and its modulus 11 digit (weights 2 to 7), agency (4), account (7),
// wallet "00", "1".
Livre hsbc(const DadosBoleto &d, const QString &banco)
{
    const ContaBoleto &c = d.conta;
    if (c.cobrancaRegistrada == 0) {
        const QString cedente = numero(c.codigoCedente, 7, QStringLiteral("o código do beneficiário"), banco);
        const QString nn = numero(d.nossoNumero, 13, QStringLiteral("o nosso número"), banco);
        const QString juliana = QStringLiteral("%1").arg(d.dataVencimento.dayOfYear(), 3, 10, QLatin1Char('0'))
                                + dv(d.dataVencimento.year() % 10);
        const QString primeiro = nn + dv(CalculaDVModulo(nn, 11)) + QLatin1Char('4');
        const qint64 soma = primeiro.toLongLong() + cedente.toLongLong() + d.dataVencimento.toString(QStringLiteral("ddMMyy")).toLongLong();
        return {cedente + nn + juliana + QLatin1Char('2'), primeiro + dv(CalculaDVModulo(QString::number(soma), 11)),
                numero(c.agencia, 4, QStringLiteral("a agência"), banco) + QLatin1Char('/') + cedente};
    }
    const QString nn = numero(d.nossoNumero, 10, QStringLiteral("o nosso número"), banco);
    const QString agencia = numero(c.agencia, 4, QStringLiteral("a agência"), banco);
    const QString conta = numero(c.conta, 7, QStringLiteral("a conta"), banco);
    const QString nnCompleto = nn + DigitoModulo11(nn, 7, false);
    return {nnCompleto + agencia + conta + QStringLiteral("001"), nnCompleto, agencia + QLatin1Char('/') + comDigito(conta, c.digitoConta)};
}

// Safra: "7", agency with its digit (5), account with its digit (9), nosso número (9), "2" (registered).
Livre safra(const DadosBoleto &d, const QString &banco)
{
    const ContaBoleto &c = d.conta;
    const QString agencia = numero(c.agencia, 4, QStringLiteral("a agência"), banco)
                            + numeroOpcional(c.digitoAgencia, 1, QStringLiteral("o dígito da agência"), banco);
    const QString conta = numero(SomenteNumeros(c.conta) + SomenteNumeros(c.digitoConta), 9, QStringLiteral("a conta"), banco);
    const QString nn = numero(d.nossoNumero, 9, QStringLiteral("o nosso número"), banco);
    return {QStringLiteral("7") + agencia + conta + nn + QLatin1Char('2'), nn, agencia + QLatin1Char('/') + conta};
}

// Banco Rural (wallet CS-46): "9", agency (3), the contract's type (2), number (7) and digit (1), nosso
// número (10), "0".
Livre rural(const DadosBoleto &d, const QString &banco)
{
    const ContaBoleto &c = d.conta;
    const QString agencia = numero(c.agencia, 3, QStringLiteral("a agência"), banco);
    const QString contrato = numero(c.tipoContrato, 2, QStringLiteral("o tipo do contrato"), banco)
                             + numero(c.numeroContrato, 7, QStringLiteral("o número do contrato"), banco)
                             + numero(c.digitoContrato, 1, QStringLiteral("o dígito do contrato"), banco);
    const QString nn = numero(d.nossoNumero, 10, QStringLiteral("o nosso número"), banco);
    return {QStringLiteral("9") + agencia + contrato + nn + QLatin1Char('0'), nn, agencia + QLatin1Char('/') + contrato};
}

// Sicoob: wallet (1), agency (4), modality "01", client code with its digit (7), nosso número (7) and its
// digit (weights 3, 1, 9, 7 from the left over agency, client code in 10 digits and number; 0 for remainders
// 0 and 1, else 11 minus the remainder), instalment (3).
Livre sicoob(const DadosBoleto &d, const QString &banco)
{
    const ContaBoleto &c = d.conta;
    const QString carteira = numero(c.carteira, 1, QStringLiteral("a carteira"), banco);
    const QString agencia = numero(c.agencia, 4, QStringLiteral("a agência"), banco);
    const QString cliente = numero(SomenteNumeros(c.codigoCedente) + SomenteNumeros(c.digitoCodigoCedente), 7,
                                   QStringLiteral("o código do beneficiário"), banco);
    const QString nn = numero(d.nossoNumero, 7, QStringLiteral("o nosso número"), banco);
    const QString base = agencia + PreencheZerosEsquerda(cliente, 10) + nn;
    static const int pesos[4] = {3, 1, 9, 7};
    int soma = 0;
    for (qsizetype i = 0; i < base.size(); ++i)
        soma += base[i].digitValue() * pesos[i % 4];
    const int resto = soma % 11;
    const QString digito = dv(resto <= 1 ? 0 : 11 - resto);
    const QString parcela = numeroOpcional(d.parcela.isEmpty() ? QStringLiteral("1") : d.parcela, 3, QStringLiteral("a parcela"), banco);
    return {carteira + agencia + QStringLiteral("01") + cliente + nn + digito + parcela, nn + QLatin1Char('-') + digito,
            agencia + QLatin1Char('/') + cliente};
}

// The banks that take an operation or convênio (Daycoval, Fibra, ABC Brasil, Industrial do Brasil, Pine):
// agency (4), wallet (3), operation (7), nosso número (10) and its modulus 10 digit over agency, wallet and
// number.
Livre operacao(const DadosBoleto &d, const QString &banco)
{
    const ContaBoleto &c = d.conta;
    const QString agencia = numero(c.agencia, 4, QStringLiteral("a agência"), banco);
    const QString carteira = numero(c.carteira, 3, QStringLiteral("a carteira"), banco);
    const QString operacao = numero(c.codigoConvenio, 7, QStringLiteral("a operação (convênio)"), banco);
    const QString nn = numero(d.nossoNumero, 10, QStringLiteral("o nosso número"), banco);
    const QString digito = dv(CalculaDVModulo(agencia + carteira + nn, 10));
    return {agencia + carteira + operacao + nn + digito, carteira + QLatin1Char('/') + nn + QLatin1Char('-') + digito,
            agencia + QLatin1Char('/') + comDigito(SomenteNumeros(c.codigoCedente), c.digitoCodigoCedente)};
}

using Leiaute = Livre (*)(const DadosBoleto &, const QString &);

Leiaute leiaute(const QString &banco)
{
    const int b = banco.trimmed().toInt();
    switch (b) {
    case 1: return bancoDoBrasil;
    case 33: return santander;
    case 104: return caixa;
    case 107:
    case 237:
    case 320:
    case 741: return bradesco;
    case 224:
    case 246:
    case 604:
    case 643:
    case 707: return operacao;
    case 341: return itau;
    case 399: return hsbc;
    case 422: return safra;
    case 453: return rural;
    case 756: return sicoob;
    default: return nullptr;
    }
}

} // namespace

bool BancoBoletoConhecido(const QString &banco)
{
    return leiaute(banco) != nullptr;
}

QString BancoCodigoBarras(const QString &banco)
{
    const int b = banco.trimmed().toInt();
    return QStringLiteral("%1").arg(b == 107 || b == 741 ? 237 : b, 3, 10, QLatin1Char('0'));
}

bool CaixaCedente7Posicoes(const QString &codigoCedente)
{
    return significativos(codigoCedente).size() == 7;
}

QString MensagemBancoSemLeiaute(const QString &banco)
{
    return QStringLiteral("O banco %1 não tem leiaute de boleto conhecido: o boleto não pode ser gerado. Verifique o banco do título.")
        .arg(banco.trimmed().isEmpty() ? QStringLiteral("(em branco)") : banco.trimmed());
}

int FatorVencimento(const QDate &vencimento)
{
    if (!vencimento.isValid())
        throw BoletoError(QStringLiteral("Informe a data de vencimento do boleto."));
    if (vencimento < kBaseFator)
        throw BoletoError(QStringLiteral("A data de vencimento %1 é anterior a 07/10/1997 e não pode ser codificada no boleto.")
                              .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    if (vencimento < kReinicioFator)
        return int(kBaseFator.daysTo(vencimento));
    return 1000 + int(kReinicioFator.daysTo(vencimento) % 9000);
}

int DigitoGeralCodigoBarras(const QString &codigoSemDigito)
{
    const int resto = DigitoModulo11(codigoSemDigito, 9, true).toInt();
    return resto <= 1 ? 1 : 11 - resto;
}

QString LinhaDigitavelDoCodigo(const QString &c)
{
    auto campo = [](const QString &s) -> QString { return s + QString::number(CalculaDVModulo(s, 10)); };
    return campo(c.left(4) + c.mid(19, 5)) + campo(c.mid(24, 10)) + campo(c.mid(34, 10)) + c.mid(4, 1) + c.mid(5, 14);
}

QString LinhaDigitavelFormatada(const QString &l)
{
    if (l.size() != 47)
        return l;
    return l.left(5) + QLatin1Char('.') + l.mid(5, 5) + QLatin1Char(' ') + l.mid(10, 5) + QLatin1Char('.') + l.mid(15, 6)
           + QLatin1Char(' ') + l.mid(21, 5) + QLatin1Char('.') + l.mid(26, 6) + QLatin1Char(' ') + l.mid(32, 1)
           + QLatin1Char(' ') + l.mid(33);
}

CodigoBoleto CalculaCodigoBoleto(const DadosBoleto &dados)
{
    const Leiaute fazLivre = leiaute(dados.conta.banco);
    if (!fazLivre)
        throw BoletoError(MensagemBancoSemLeiaute(dados.conta.banco));
    const int fator = FatorVencimento(dados.dataVencimento);
    const double centavos = std::round(std::abs(dados.valor) * 100.0);
    if (dados.valor < 0 || centavos > 9999999999.0)
        throw BoletoError(QStringLiteral("O valor do boleto não cabe no código de barras (de R$ 0,00 a R$ 99.999.999,99)."));
    const QString banco = dados.conta.banco.trimmed();
    // A nosso número of zeros is no number at the bank: the boleto would carry another title's, or none.
    if (significativos(dados.nossoNumero).isEmpty()) {
        const QString titulo = dados.numeroDocumento.trimmed();
        throw BoletoError(QStringLiteral("Nosso Número em branco ou Inválido (%1)").arg(dados.nossoNumero.trimmed())
                          + (titulo.isEmpty() ? QString() : QStringLiteral(" no título %1").arg(titulo))
                          + QStringLiteral(": o boleto não pode ser gerado."));
    }
    const Livre livre = fazLivre(dados, banco);
    const QString semDigito = BancoCodigoBarras(banco) + QLatin1Char('9') + QStringLiteral("%1").arg(fator, 4, 10, QLatin1Char('0'))
                              + QStringLiteral("%1").arg(qint64(centavos), 10, 10, QLatin1Char('0')) + livre.campo;
    CodigoBoleto r;
    r.codigoBarras = semDigito.left(4) + QString::number(DigitoGeralCodigoBarras(semDigito)) + semDigito.mid(4);
    r.linhaDigitavel = LinhaDigitavelDoCodigo(r.codigoBarras);
    r.campoLivre = livre.campo;
    r.nossoNumeroImpresso = livre.nossoNumero;
    r.agenciaCodigoCedente = livre.agenciaCodigo;
    return r;
}

} // namespace korva::fiscal_services
