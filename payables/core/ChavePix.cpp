/*
 * Converts between the stored key-type code, a group's item index and TipoChavePix, and applies
 * the rules of each kind to the key's text. The functions share no state and change nothing they
 * are given, so the caller acts on what they return. Both code conversions are arithmetic on the
 * enum's values, so reordering the kinds would change what stored codes mean.
 */
#include "payables/core/ChavePix.h"

namespace korva::payables {

namespace {

bool digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

TipoChavePix TipoChavePixDeCodigo(const QString &tipoChave)
{
    const QString t = tipoChave.trimmed();
    // Codes run one above the enum values: "02" is item 1, Email. The whole text must match, so
    // "2" gives Nenhum.
    for (int item = 0; item <= 4; ++item)
        if (t == QStringLiteral("0%1").arg(item + 1))
            return TipoChavePix(item);
    return TipoChavePix::Nenhum;
}

QString CodigoTipoChavePix(TipoChavePix tipo)
{
    return tipo == TipoChavePix::Nenhum ? QString() : QStringLiteral("0%1").arg(int(tipo) + 1);
}

TipoChavePix TipoChavePixDeItem(int item)
{
    return item >= 0 && item <= 4 ? TipoChavePix(item) : TipoChavePix::Nenhum;
}

int LimiteChavePix(TipoChavePix tipo)
{
    switch (tipo) {
    case TipoChavePix::Telefone:
    case TipoChavePix::CpfCnpj: return 14;
    case TipoChavePix::Email: return 77;
    default: return 40;
    }
}

TeclaChavePix FiltraTeclaChavePix(TipoChavePix tipo, const QString &texto, QChar tecla)
{
    TeclaChavePix r;
    r.texto = texto;
    const bool numerica = tipo == TipoChavePix::Telefone || tipo == TipoChavePix::CpfCnpj;
    if (numerica && !digito(tecla) && tecla != QChar(8))
        r.aceita = false;
    // Tested apart from the refusal above: with "5" held, typing "x" returns aceita false and the
    // text "+555". That text is four characters long, so the next keystroke does not prefix it
    // again.
    if (tipo == TipoChavePix::Telefone && texto.size() == 1 && digito(texto[0])) {
        r.texto = QStringLiteral("+55") + texto;
        r.prefixada = true;
    }
    return r;
}

QString VerificaChavePix(TipoChavePix tipo, const QString &chave)
{
    const QString c = chave.trimmed();
    if (tipo == TipoChavePix::Email && !c.isEmpty() && !c.contains(QLatin1Char('@')))
        return QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.");
    if (tipo == TipoChavePix::CpfCnpj && !c.isEmpty() && c.size() != 11 && c.size() != 14)
        return QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.");
    return {};
}

QString NormalizaChavePix(const QString &chave)
{
    return chave.toUpper();
}

bool ContaBloqueadaPorChavePix(bool grupoHabilitado, TipoChavePix tipo)
{
    return grupoHabilitado && (tipo == TipoChavePix::Telefone || tipo == TipoChavePix::Email || tipo == TipoChavePix::CpfCnpj || tipo == TipoChavePix::Aleatoria);
}

} // namespace korva::payables
