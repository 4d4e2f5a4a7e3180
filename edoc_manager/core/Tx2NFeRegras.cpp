// The NF-e text's rules that stand on their own: the natural-person issuer's series, the card brand's code,
// the GTIN's check digit and the batch number.
#include "edoc_manager/core/Tx2NFe.h"

#include "globals/ErroRotina.h"
#include "globals/U_Strings.h"
#include "platform/db/Connection.h"

#include <iterator>

namespace korva::edoc_manager {

void validarSerieEmitentePF(int serie, bool pessoaFisica)
{
    if (pessoaFisica && (serie < 920 || serie > 969))
        throw globals::ErroRotina(QString::fromUtf8("Atenção! Série %1 não permitida para emitente Pessoa Física. Para este tipo de emitente "
                                                    "utilize série entre 920 e 969")
                                      .arg(serie));
}

QString codigoBandeiraCartao(const QString &bandeira)
{
    static const char *const kBandeiras[] = {"VISA",     "MASTERCARD", "AMERICAN EXPRESS", "SOROCRED", "DINERS CLUB", "ELO",         "HIPERCARD",
                                             "AURA",     "CABAL",      "ALELO",            "BANES CARD", "CALCARD",   "CREDZ",       "DISCOVER",
                                             "GOODCARD", "GREENCARD",  "HIPER",            "JCB",      "MAIS",        "MAXVAN",      "POLICARD",
                                             "REDECOMPRAS", "SODEXO",  "VALECARD",         "VEROCHEQUE", "VR",        "TICKET"};
    const QString b = bandeira.trimmed().toUpper();
    for (int k = 0; k < int(std::size(kBandeiras)); ++k)
        if (b == QLatin1String(kBandeiras[k]))
            return QString::number(k + 1).rightJustified(2, QLatin1Char('0'));
    return QStringLiteral("99");
}

bool gtinValido(const QString &gtin)
{
    const QString g = gtin.trimmed();
    if (!(g.size() == 8 || g.size() == 12 || g.size() == 13 || g.size() == 14) || globals::SomenteNumeros(g) != g)
        return false;
    int soma = 0;
    for (int k = 0; k < g.size() - 1; ++k) {
        const int d = g.at(g.size() - 2 - k).digitValue();
        soma += d * (k % 2 == 0 ? 3 : 1);
    }
    return (10 - soma % 10) % 10 == g.back().digitValue();
}

qint64 proximoNumeroLoteNFe(db::Connection &c, QStringList &lote)
{
    const qint64 numero = c.nextSequenceValue(QStringLiteral("KORVA_NFE.SQ_NUMERO_LOTE"));
    lote << QStringLiteral("NumLote=") + QString::number(numero);
    return numero;
}

} // namespace korva::edoc_manager
