#include "edoc_manager/core/MensagemManager.h"

#include <QRegularExpression>

#include <utility>

namespace korva::edoc_manager {

namespace {

// The manager's exception classes, the most specific first; the last one stands for any other of them.
const std::pair<const char *, const char *> kExcecoes[] = {
    {"EspdManNFeHandleNotFoundException",
     "O Manager eDoc não tem esta NF-e: ela não chegou a ele ou foi descartada. Use \"Envia\" para enviá-la de novo; se ela já foi "
     "autorizada, confira a chave de acesso no Manager eDoc."},
    {"EspdManCTeHandleNotFoundException",
     "O Manager eDoc não tem este CT-e: ele não chegou a ele ou foi descartado. Use \"Envia\" para enviá-lo de novo; se ele já foi "
     "autorizado, confira a chave de acesso no Manager eDoc."},
    {"EspdManNFCeHandleNotFoundException",
     "O Manager eDoc não tem esta NFC-e: ela não chegou a ele ou foi descartada. Envie-a de novo pelo PDV; se ela já foi autorizada, "
     "confira a chave de acesso no Manager eDoc."},
    {"EspdManNFCeStandByException",
     "A NFC-e está em espera no Manager eDoc (emitida em contingência e ainda não transmitida). Aguarde a transmissão e use \"Resolve\" "
     "mais tarde."},
    {"EspdManCertificadoException",
     "O Manager eDoc não conseguiu usar o certificado digital da empresa. Confira se o certificado está instalado no servidor do Manager "
     "eDoc e dentro da validade, e tente de novo."},
    {"EspdManSatException", "O equipamento SAT recusou a operação. Confira se ele está ligado e ativado, e tente de novo."},
    {"EspdManException",
     "O Manager eDoc recusou a operação. Confira a resposta abaixo e tente de novo; se o erro continuar, fale com o responsável pelo "
     "Manager eDoc."},
};

} // namespace

QString mensagemDoManager(const QString &texto)
{
    // The name as the cores pass it on ("EspdManException texto") or as the manager answered it, behind its
    // marker and between delimiters ("EXCEPTION|EspdManException|texto").
    static const QRegularExpression nome(QStringLiteral("(?:\\bEXCEPTION\\W{1,3})?\\b(EspdMan[A-Za-z]*Exception)\\b[:|;]?[ \\t]*"));
    const QRegularExpressionMatch achado = nome.match(texto);
    if (!achado.hasMatch())
        return texto;
    const QString classe = achado.captured(1);
    const char *explicacao = kExcecoes[std::size(kExcecoes) - 1].second;
    for (const auto &[excecao, descricao] : kExcecoes)
        if (classe == QLatin1String(excecao)) {
            explicacao = descricao;
            break;
        }
    const QString antes = texto.left(achado.capturedStart());
    const QString resposta = texto.mid(achado.capturedEnd()).trimmed();
    QString mensagem = antes + QString::fromUtf8(explicacao);
    if (!resposta.isEmpty())
        mensagem += QStringLiteral("\rResposta do Manager eDoc: ") + resposta;
    return mensagem;
}

} // namespace korva::edoc_manager
