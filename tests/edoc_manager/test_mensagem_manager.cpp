// The document manager's refusals as the clerk reads them: each exception name of the manager told in words
// with what to do, the manager's own text kept after it, whatever came before the name kept; a text without a
// name untouched.
#include "edoc_manager/core/MensagemManager.h"

#include <gtest/gtest.h>

using korva::edoc_manager::mensagemDoManager;

namespace {

TEST(MensagemManager, EachExceptionNameIsToldInWordsWithWhatToDo)
{
    const struct
    {
        const char *resposta, *mensagem;
    } casos[] = {
        // The NF-e the manager was never given ("Resolve" on an NF-e in processing).
        {"EspdManNFeHandleNotFoundException NF-e não foi encontrado(a): 52261212345678000276550010000020011123596850",
         "O Manager eDoc não tem esta NF-e: ela não chegou a ele ou foi descartada. Use \"Envia\" para enviá-la de novo; se ela já foi "
         "autorizada, confira a chave de acesso no Manager eDoc.\rResposta do Manager eDoc: NF-e não foi encontrado(a): "
         "52261212345678000276550010000020011123596850"},
        // The manager's answer as it came, its marker and delimiters included.
        {"EXCEPTION|EspdManNFeHandleNotFoundException|NF-e não foi encontrado(a): 4226",
         "O Manager eDoc não tem esta NF-e: ela não chegou a ele ou foi descartada. Use \"Envia\" para enviá-la de novo; se ela já foi "
         "autorizada, confira a chave de acesso no Manager eDoc.\rResposta do Manager eDoc: NF-e não foi encontrado(a): 4226"},
        // A prefix of the console's own stays in front.
        {"Problemas ao exportar XML!\rEspdManCTeHandleNotFoundException Documento nao encontrado",
         "Problemas ao exportar XML!\rO Manager eDoc não tem este CT-e: ele não chegou a ele ou foi descartado. Use \"Envia\" para enviá-lo de "
         "novo; se ele já foi autorizado, confira a chave de acesso no Manager eDoc.\rResposta do Manager eDoc: Documento nao encontrado"},
        {"EspdManNFCeHandleNotFoundException x",
         "O Manager eDoc não tem esta NFC-e: ela não chegou a ele ou foi descartada. Envie-a de novo pelo PDV; se ela já foi autorizada, "
         "confira a chave de acesso no Manager eDoc.\rResposta do Manager eDoc: x"},
        {"EspdManNFCeStandByException",
         "A NFC-e está em espera no Manager eDoc (emitida em contingência e ainda não transmitida). Aguarde a transmissão e use \"Resolve\" "
         "mais tarde."},
        {"EspdManCertificadoException: Certificado vencido",
         "O Manager eDoc não conseguiu usar o certificado digital da empresa. Confira se o certificado está instalado no servidor do Manager "
         "eDoc e dentro da validade, e tente de novo.\rResposta do Manager eDoc: Certificado vencido"},
        {"EspdManSatException SAT bloqueado",
         "O equipamento SAT recusou a operação. Confira se ele está ligado e ativado, e tente de novo.\rResposta do Manager eDoc: SAT bloqueado"},
        {"EspdManException Banco indisponivel",
         "O Manager eDoc recusou a operação. Confira a resposta abaixo e tente de novo; se o erro continuar, fale com o responsável pelo "
         "Manager eDoc.\rResposta do Manager eDoc: Banco indisponivel"},
        // A class of the manager this module does not know by name: the general words.
        {"EspdManMDFeEncerradoException MDF-e encerrado",
         "O Manager eDoc recusou a operação. Confira a resposta abaixo e tente de novo; se o erro continuar, fale com o responsável pelo "
         "Manager eDoc.\rResposta do Manager eDoc: MDF-e encerrado"},
        // No name of the manager's: as it is.
        {"NFe: 000002001 : Autorizado o uso da NF-e", "NFe: 000002001 : Autorizado o uso da NF-e"},
        {"", ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.resposta);
        EXPECT_EQ(mensagemDoManager(QString::fromUtf8(c.resposta)).toStdString(), std::string(c.mensagem));
    }
}

} // namespace
