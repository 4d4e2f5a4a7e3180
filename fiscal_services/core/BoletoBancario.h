#pragma once

#include "platform/core/Errors.h"

#include <QDate>
#include <QString>

namespace korva::fiscal_services {

// The collection code of a boleto as the banks read it (FEBRABAN): the 44-digit bar code (bank, currency
// "9", general check digit, due-date factor, value in cents and the bank's 25-digit free field) and the
// 47-digit digitable line with its three field check digits. The free field and the nosso número's check
// digits follow the layout of each bank this module issues boletos for.

// A boleto that cannot be coded; what() is the Portuguese message for the clerk.
class BoletoError : public core::Error
{
public:
    using core::Error::Error;
};

// What the coding of one boleto reads: the issuing bank's account, the wallet, the nosso número, the
// due date and the value, and the fields only some banks use.
struct ContaBoleto
{
    QString banco;              // the bank whose code heads the bar code ("237")
    QString agencia;
    QString digitoAgencia;
    QString conta;
    QString digitoConta;
    QString codigoCedente;      // the beneficiary code the bank gave the account
    QString digitoCodigoCedente;
    QString codigoConvenio;     // convênio or operation of the banks that ask for one
    bool cedente7posicoes = false; // Caixa: a 7-digit beneficiary code (without check digit)
    QString carteira;
    int cobrancaRegistrada = 1; // 0: collection without registration (HSBC CNR, Caixa "2")
    QString tipoContrato;       // Banco Rural: the contract's type, number and check digit
    QString numeroContrato;
    QString digitoContrato;
};

struct DadosBoleto
{
    ContaBoleto conta;
    QString nossoNumero;        // the title's number at the bank, digits only, without check digit
    QDate dataVencimento;
    double valor = 0;           // in reais; coded in cents, rounded half away from zero
    QString parcela;            // Sicoob: the instalment (3 digits)
    QString numeroDocumento;    // the title's document number (Itaú's wallets with "seu número" code it, 7 digits)
};

struct CodigoBoleto
{
    QString codigoBarras;       // 44 digits
    QString linhaDigitavel;     // 47 digits, without separators
    QString campoLivre;         // positions 20-44 of the bar code
    QString nossoNumeroImpresso; // as the slip shows it, with the bank's check digits
    QString agenciaCodigoCedente; // the "Agência / Código do Beneficiário" box of the slip
};

// The banks whose layouts are known: 1, 33, 104, 107, 224, 237, 246, 320, 341, 399, 422, 453, 604, 643, 707,
// 741, 756 (107 and 741 are coded as Bradesco, 237).
bool BancoBoletoConhecido(const QString &banco);

// The bank that heads the bar code of a bank's boletos: "237" for 107 and 741, the bank itself otherwise.
QString BancoCodigoBarras(const QString &banco);

// The due-date factor: the days since 07/10/1997, which reached 9999 on 21/02/2025 and started again at
// 1000 on 22/02/2025 (and so every 9000 days). A date before 07/10/1997 or an invalid date raises
// BoletoError.
int FatorVencimento(const QDate &vencimento);

// The general check digit (position 5) of the 43 other digits of a bar code: modulus 11 with weights 2 to
// 9 from the right, 1 where the remainder leaves 0, 10 or 11.
int DigitoGeralCodigoBarras(const QString &codigoSemDigito);

// The digitable line of a 44-digit bar code: its three fields of the free field, each with its modulus 10
// check digit, the general check digit, the factor and the value.
QString LinhaDigitavelDoCodigo(const QString &codigoBarras);

// The digitable line in its printed groups: "23790.12345 60000.000125 34000.567804 1 10000000012345".
QString LinhaDigitavelFormatada(const QString &linha);

// Codes one boleto. A bank whose layout is not known, a nosso número empty or of zeros (the message names
// the title by its document number), a value that does not fit the ten digits of the bar code, a due date
// before the factor's base, and fields of the account that the bank's layout needs but that hold no digits
// or too many raise BoletoError with the message for the clerk.
CodigoBoleto CalculaCodigoBoleto(const DadosBoleto &dados);

// Caixa: a beneficiary code of 7 significant digits fills the code's 7 positions without a check digit; one
// of 6 or fewer (zeros on the left are padding) takes 6 positions and its modulus 11 digit.
bool CaixaCedente7Posicoes(const QString &codigoCedente);

// The message of a bank without a known layout.
QString MensagemBancoSemLeiaute(const QString &banco);

} // namespace korva::fiscal_services
