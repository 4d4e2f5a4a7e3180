/*
 * Validates the input of two print dialogs, returning nothing when printing may go on and the
 * message to show otherwise.
 */
#include "fiscal_services/core/ConfirmacaoImpressao.h"

#include "platform/formats/Numbers.h"

namespace korva::fiscal_services {

std::optional<QString> confereNumeroNota(const QString &digitado, double esperado)
{
    if (digitado.trimmed().isEmpty())
        return QStringLiteral("É necessário informar o número da Nota!");
    // Values are compared, not texts, so "00123" agrees with 123. Blank input has been answered
    // above and does not reach the parser.
    if (formats::StrToFloat(digitado.trimmed()) == esperado)
        return std::nullopt;
    return QStringLiteral("O Número de Documento informado (") + digitado
        + QStringLiteral(") não corresponde com a Sequencia correta de Numeração das Notas (") + formats::FloatToStr(esperado)
        + QStringLiteral("). Por favor, verifique!");
}

std::optional<QString> confereEscolhaComprovantes(bool comprovanteEntrega, bool relacaoCanhotos)
{
    if (comprovanteEntrega || relacaoCanhotos)
        return std::nullopt;
    return QStringLiteral("Não foi selecionado uma opção para impressão!");
}

} // namespace korva::fiscal_services
