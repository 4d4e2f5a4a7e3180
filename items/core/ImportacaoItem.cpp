/*
 * Answers an item's import questions: which optional fields apply, what name belongs to a supplier
 * or entity code, and whether an addition is complete. The look-ups turn typed codes into numbers
 * before querying and answer with null values when nothing fits. The entity id LeFornecedorAtivo
 * returns is of the kind NomeEntidade takes.
 */
#include "items/core/ImportacaoItem.h"

#include "items/core/CamposItem.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"

namespace korva::items {

bool MostraIntermediador(const QVariant &tipoIntermediador)
{
    // An empty type counts as 0, which hides the intermediary; only 2 and 3 show it.
    const int tipo = campoVazio(tipoIntermediador) ? 0 : int(numeroCampo(tipoIntermediador));
    return tipo == 2 || tipo == 3;
}

bool MostraAdicionalRenovacao(const QVariant &viaTransporte)
{
    return !campoVazio(viaTransporte) && int(numeroCampo(viaTransporte)) == 1;
}

FornecedorAtivo LeFornecedorAtivo(db::Connection &c, const QVariant &codigoFornecedor)
{
    // Stays at its defaults for an empty or non-numeric code and for a supplier that is absent or
    // not in situation 'A'; the caller can't tell these cases apart.
    FornecedorAtivo out;
    bool numero = false;
    const double codigo = codigoFornecedor.toString().trimmed().toDouble(&numero);
    if (campoVazio(codigoFornecedor) || !numero)
        return out;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT /*PRG #1754*/ RAZAO_SOCIAL, ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR "
                                                    "WHERE CODIGO_FORNECEDOR = :C AND SITUACAO = 'A'"),
                                     db::Params{}.set(QStringLiteral("C"), codigo, db::ParamType::Float));
    if (!rs.isEmpty()) {
        out.razaoSocial = rs.value(0, 0);
        out.idEntidade = rs.value(0, 1);
    }
    return out;
}

QVariant NomeEntidade(db::Connection &c, const QVariant &idEntidade)
{
    bool numero = false;
    const double id = idEntidade.toString().trimmed().toDouble(&numero);
    if (campoVazio(idEntidade) || !numero)
        return QVariant();
    // No status is filtered here, unlike the supplier look-up.
    const db::ResultSet rs = c.query(QStringLiteral("SELECT NOME FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :I"),
                                     db::Params{}.set(QStringLiteral("I"), id, db::ParamType::Float));
    return rs.isEmpty() ? QVariant() : rs.value(0, 0);
}

bool VerificaAdicao(const QVariant &numeroAdicao, const QVariant &codigoFabricante)
{
    // The addition number is tested first, so with both fields empty the user sees only its
    // message.
    const char *mensagem = campoVazio(numeroAdicao)       ? "O campo número adição deve ser informado!"
                           : campoVazio(codigoFabricante) ? "Código do Fabricante inválido ou não informado!"
                                                          : nullptr;
    if (!mensagem)
        return true;
    // The literals hold accented letters in UTF-8, hence the explicit conversion.
    core::MessageDlg(QString::fromUtf8(mensagem), core::mtWarning, core::mbOK);
    return false;
}

} // namespace korva::items
